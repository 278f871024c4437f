/*
 * Turns a window rectangle into a render-target clip, flipping y and rounding outwards so partly
 * covered edge pixels stay.
 */
#include "engine/render/draw_context.h"

#include <algorithm>
#include <cmath>

namespace Varnok::Engine {

ClipRect DrawContext::ScreenClip(float xMin, float yMin, float xMax, float yMax) const {
  int x0 = static_cast<int>(std::floor(xMin * scale_));
  int x1 = static_cast<int>(std::ceil(xMax * scale_));
  int top = static_cast<int>(std::floor(height_ - yMax * scale_));
  int bottom = static_cast<int>(std::ceil(height_ - yMin * scale_));
  // A width of 0 would switch clipping off, hence the minimum.
  ClipRect c{x0, top, std::max(1, x1 - x0), std::max(1, bottom - top)};
  return c;
}

}  // namespace Varnok::Engine
