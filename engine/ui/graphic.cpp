/*
 * Gives a graphic its default mesh, a plain rectangle, and reworks finished meshes into shadows
 * and outlines. The effects append moved vertex copies at the end of the vertex list but put their
 * indices ahead of the originals, because what is indexed first is drawn first and ends up behind.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(Graphic)
VARNOK_DEFINE_ABSTRACT_TYPE(BaseMeshEffect)
VARNOK_DEFINE_TYPE(Shadow)
VARNOK_DEFINE_TYPE(Outline)

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::PopulateMesh(UIMesh& mesh) {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  Rect r = rt->GetRect();
  mesh.Rect(r.Min(), r.Max(), Color32::From(color));
}

void Shadow::AddCopies(UIMesh& mesh, const Vector2* offsets, int count) {
  // Taken before anything is appended, so each pass copies the original vertices and not earlier
  // copies.
  const size_t vertices = mesh.vertices.size();
  for (int k = 0; k < count; ++k)
    for (size_t i = 0; i < vertices; ++i) {
      UIVertex v = mesh.vertices[i];
      v.position += offsets[k];
      Color c = effectColor;
      if (useGraphicAlpha) c.a *= v.color.a / 255.0f;
      v.color = Color32::From(c);
      mesh.vertices.push_back(v);
    }
  // Each texture run gets its copies just before it, drawn with its texture.
  scratch_.clear();
  const size_t runs = mesh.segments.empty() ? 1 : mesh.segments.size();
  for (size_t s = 0; s < runs; ++s) {
    const size_t from = mesh.segments.empty() ? 0 : mesh.segments[s].firstIndex;
    const size_t to = mesh.segments.empty() || s + 1 == runs ? mesh.indices.size() : mesh.segments[s + 1].firstIndex;
    // The old start is already in `from`, and the next run's start is still the old one when `to`
    // reads it, so rewriting in place is sound only in this order.
    if (!mesh.segments.empty()) mesh.segments[s].firstIndex = scratch_.size();
    for (int k = 0; k < count; ++k) {
      // Copy k of vertex i sits at vertices * (k + 1) + i: with 4 vertices, index 2 becomes 6 in
      // the first copy and 10 in the second.
      const auto base = static_cast<uint32_t>(vertices * static_cast<size_t>(k + 1));
      for (size_t i = from; i < to; ++i) scratch_.push_back(mesh.indices[i] + base);
    }
    scratch_.insert(scratch_.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(from),
                    mesh.indices.begin() + static_cast<std::ptrdiff_t>(to));
  }
  mesh.indices.swap(scratch_);
}

void Shadow::ModifyMesh(UIMesh& mesh) {
  if (IsActiveAndEnabled()) AddCopies(mesh, &effectDistance, 1);
}

void Outline::ModifyMesh(UIMesh& mesh) {
  if (!IsActiveAndEnabled()) return;
  const Vector2 d = effectDistance;
  const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  AddCopies(mesh, offsets, 4);
}

}  // namespace Varnok::Engine
