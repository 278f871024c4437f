#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace Varnok::Engine {

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  items_.clear();
  open_ = false;
}

void DrawList::BeginItem(const Texture* texture, int32_t layer, int32_t order, float depth, ClipRect clip) {
  if (open_) EndItem();
  if (!std::isfinite(depth)) depth = 0;  // NaN would break the sort
  current_ = DrawItem{layer, order, depth, static_cast<uint32_t>(items_.size()), texture, clip,
                      static_cast<uint32_t>(indices_.size()), 0, 0, 0};
  open_ = true;
}

void DrawList::EndItem() {
  if (!open_) return;
  open_ = false;
  current_.indexCount = static_cast<uint32_t>(indices_.size()) - current_.firstIndex;
  if (current_.indexCount == 0) return;
  // The vertices its triangles use (a renderer may add them before it begins the item).
  int lo = indices_[current_.firstIndex], hi = lo;
  for (uint32_t k = current_.firstIndex; k < indices_.size(); ++k) {
    lo = std::min(lo, indices_[k]);
    hi = std::max(hi, indices_[k]);
  }
  current_.firstVertex = static_cast<uint32_t>(lo);
  current_.vertexCount = static_cast<uint32_t>(hi - lo + 1);
  current_.sequence = static_cast<uint32_t>(items_.size());
  items_.push_back(current_);
}

void DrawList::Sort() {
  if (open_) EndItem();
  // Keys are unique (sequence), so the unstable sort gives one order.
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
  });
}

}  // namespace Varnok::Engine
