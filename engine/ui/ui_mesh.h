#pragma once
// UIMesh: the triangles a graphic draws, in its rectangle's own space
// (the pivot at (0, 0), y up), with texture coordinates in the picture
// (u right, v down). The interface pass reuses one for every graphic.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace Varnok::Engine {

class Texture;

struct UIVertex {
  Vector2 position;
  Color32 color;
  Vector2 uv;
};

// Triangles from `firstIndex` on that draw with one texture.
struct UISegment {
  const Texture* texture;
  size_t firstIndex;
};

struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  // Empty: every triangle draws with the graphic's main texture.
  std::vector<UISegment> segments;

  void Clear() {
    vertices.clear();
    indices.clear();
    segments.clear();
  }
  // The triangles added from now on draw with `texture`.
  void UseTexture(const Texture* texture) {
    if (!segments.empty() && segments.back().texture == texture) return;
    segments.push_back({texture, indices.size()});
  }
  uint32_t Add(Vector2 p, Color32 c, Vector2 uv) {
    vertices.push_back({p, c, uv});
    return static_cast<uint32_t>(vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  // Corners bottom-left, bottom-right, top-right, top-left.
  // The split DrawContext::Quad uses (see there).
  void Quad(uint32_t bl, uint32_t br, uint32_t tr, uint32_t tl) {
    Triangle(tl, bl, br);
    Triangle(tl, br, tr);
  }
  // An upright rectangle with texture coordinates across a picture region.
  void Rect(Vector2 min, Vector2 max, Color32 c, Vector2 uvMin = {0, 1}, Vector2 uvMax = {1, 0}) {
    uint32_t bl = Add(min, c, uvMin), br = Add({max.x, min.y}, c, {uvMax.x, uvMin.y});
    uint32_t tr = Add(max, c, uvMax), tl = Add({min.x, max.y}, c, {uvMin.x, uvMax.y});
    Quad(bl, br, tr, tl);
  }
};

}  // namespace Varnok::Engine
