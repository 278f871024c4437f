#pragma once
// MeshRenderer: draws the mesh of the MeshHolder on its object (region and
// road meshes), textured and tinted. Texture coordinates are scaled by
// uvScale and shifted by uvOffset, and the texture repeats over them.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/tile_split.h"

namespace Varnok::Engine {

class Mesh;

class MeshRenderer final : public Renderer {
  VARNOK_OBJECT(MeshRenderer, Renderer)
 public:
  Ref<Texture> texture;  // none: the vertex colours times `color`
  Color color = Color::White();
  Vector2 uvScale{1, 1};
  Vector2 uvOffset;

  void Collect(DrawContext& ctx) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("texture", texture);
    v("color", color);
    v("uvScale", uvScale);
    v("uvOffset", uvOffset);
  }

 private:
  const Mesh* cachedMesh_ = nullptr;
  uint64_t cachedRevision_ = 0;
  Vector2 cachedScale_, cachedOffset_;
  std::vector<TiledVertex> vertices_;
  std::vector<int> triangles_;
};

}  // namespace Varnok::Engine
