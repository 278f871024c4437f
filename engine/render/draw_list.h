#pragma once
// DrawList: one frame's triangles for one view, in render-target pixels
// (origin top-left, y down), grouped into items that carry their sort key,
// texture and clip rectangle. Items sort by sorting layer, order in layer,
// then depth (farther first), then the order they were added in, so equal
// keys draw in a fixed order. The lists keep their storage: a frame like the
// last allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace Varnok::Engine {

class Texture;

// The layout of SDL_Vertex: the window hands these to SDL as they are.
struct DrawVertex {
  float x, y;
  Color32 color;
  float u, v;
};

// A clip rectangle in render-target pixels (origin top-left); width 0 or
// less means no clipping.
struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool IsSet() const { return width > 0; }
  constexpr bool operator==(const ClipRect&) const = default;
};

struct DrawItem {
  int32_t layer = 0;  // sorting layer value
  int32_t order = 0;  // order in layer
  float depth = 0;    // distance in front of the camera
  uint32_t sequence = 0;
  const Texture* texture = nullptr;  // null: plain colour
  ClipRect clip;
  uint32_t firstIndex = 0, indexCount = 0;
  uint32_t firstVertex = 0, vertexCount = 0;  // the span of vertices its triangles use
};

struct DrawStats {
  int drawCalls = 0;
  int triangles = 0;
  int vertices = 0;
  int items = 0;
};

class DrawList {
 public:
  void Clear();
  void BeginItem(const Texture* texture, int32_t layer, int32_t order, float depth, ClipRect clip = {});
  // Index of the new vertex, to pass to AddTriangle.
  uint32_t AddVertex(const DrawVertex& v) {
    vertices_.push_back(v);
    return static_cast<uint32_t>(vertices_.size() - 1);
  }
  DrawVertex& MutableVertex(uint32_t i) { return vertices_[i]; }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices_.push_back(static_cast<int>(a));
    indices_.push_back(static_cast<int>(b));
    indices_.push_back(static_cast<int>(c));
  }
  // Closes the current item; an item without triangles is dropped.
  void EndItem();
  void Sort();

  const std::vector<DrawVertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }
  const std::vector<DrawItem>& Items() const { return items_; }
  size_t VertexCount() const { return vertices_.size(); }

  // Walks the sorted items as batches: runs of items with the same texture
  // and clip, each with its own vertices and indices into them (SDL's
  // software renderer reads every vertex it is given, so a batch gets
  // only its own).
  template <class F>
  void ForEachBatch(F&& draw) {
    size_t i = 0;
    while (i < items_.size()) {
      const DrawItem& first = items_[i];
      batchVertices_.clear();
      batchIndices_.clear();
      size_t j = i;
      for (; j < items_.size() && items_[j].texture == first.texture && items_[j].clip == first.clip; ++j) {
        const DrawItem& it = items_[j];
        const int shift = static_cast<int>(batchVertices_.size()) - static_cast<int>(it.firstVertex);
        batchVertices_.insert(batchVertices_.end(), vertices_.begin() + it.firstVertex,
                              vertices_.begin() + it.firstVertex + it.vertexCount);
        for (uint32_t k = it.firstIndex; k < it.firstIndex + it.indexCount; ++k) batchIndices_.push_back(indices_[k] + shift);
      }
      draw(first.texture, first.clip, batchVertices_, batchIndices_);
      i = j;
    }
  }

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<int> batchIndices_;
  std::vector<DrawVertex> batchVertices_;
  std::vector<DrawItem> items_;
  DrawItem current_;
  bool open_ = false;
};

}  // namespace Varnok::Engine
