/*
 * Draws the mesh held on the same object in two stages. The split into tiles is done in mesh space
 * and kept between calls; each camera's pass then transforms and tints the kept vertices into the
 * draw list. Moving or recolouring the object therefore needs no new split.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/type_impl.h"
#include "engine/render/draw_context.h"
#include "engine/render/mesh_holder.h"
#include "engine/render/world_matrix.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(MeshRenderer)

void MeshRenderer::Collect(DrawContext& ctx) {
  const MeshHolder* holder = GetComponent<MeshHolder>();
  const Mesh* mesh = holder ? holder->GetMesh() : nullptr;
  if (!mesh || mesh->TriangleCount() == 0) return;
  // The revision catches a mesh edited in place, which the pointer alone would miss.
  if (mesh != cachedMesh_ || mesh->Revision() != cachedRevision_ || !(uvScale == cachedScale_) ||
      !(uvOffset == cachedOffset_)) {
    SplitIntoTiles(*mesh, uvScale, uvOffset, vertices_, triangles_);
    cachedMesh_ = mesh;
    cachedRevision_ = mesh->Revision();
    cachedScale_ = uvScale;
    cachedOffset_ = uvOffset;
  }
  const WorldMatrix m = WorldMatrix::Of(GetTransform());
  const Color tint = color;
  ctx.Begin(texture.Get(), GetSortingLayerValue(), sortingOrder, ctx.View().Depth(m.t));
  // Kept indices count from 0, but the list already holds other renderers' vertices: with 100
  // present, index 2 becomes 102. It must be read before the first vertex is added.
  const uint32_t base = static_cast<uint32_t>(ctx.List().VertexCount());
  for (const TiledVertex& v : vertices_) {
    Color c = v.color.ToColor();
    ctx.WorldVertex(m.Point(v.position), Color32::From({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}), v.uv);
  }
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3)
    ctx.Triangle(base + static_cast<uint32_t>(triangles_[i]), base + static_cast<uint32_t>(triangles_[i + 1]),
                 base + static_cast<uint32_t>(triangles_[i + 2]));
  ctx.End();
}

}  // namespace Varnok::Engine
