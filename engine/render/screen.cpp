/*
 * Holds the window size and the separate render resolution in one static state. SetSize changes
 * both, while SetResolution changes only the render size, within the window. Events are raised
 * after the state is updated, so handlers read the new values.
 */
#include "engine/render/screen.h"

#include <cmath>

namespace Varnok::Engine {

Screen::State Screen::s_;

Rect Screen::SafeArea() {
  if (s_.safeArea.width > 0 && s_.safeArea.height > 0) return s_.safeArea;
  return {0, 0, static_cast<float>(s_.width), static_cast<float>(s_.height)};
}

float Screen::RenderScale() {
  return s_.width > 0 ? static_cast<float>(s_.renderWidth) / static_cast<float>(s_.width) : 1.0f;
}

bool Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0 || width > s_.width || height > s_.height) return false;
  // The flag is stored even when the size stays the same, in which case no event is raised.
  s_.fullScreen = fullScreen;
  if (width == s_.renderWidth && height == s_.renderHeight) return true;
  s_.renderWidth = width;
  s_.renderHeight = height;
  ResolutionChangedEvent().Raise(width, height);
  return true;
}

void Screen::SetSize(int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == s_.width && height == s_.height) return;
  // The ratios must be taken before the sizes are overwritten. A 1280x720 window rendered at
  // 640x360 has ratios of 0.5, so resizing it to 1920x1080 gives 960x540.
  const float sx = s_.width > 0 ? static_cast<float>(s_.renderWidth) / static_cast<float>(s_.width) : 1.0f;
  const float sy = s_.height > 0 ? static_cast<float>(s_.renderHeight) / static_cast<float>(s_.height) : 1.0f;
  s_.width = width;
  s_.height = height;
  s_.renderWidth = static_cast<int>(std::lround(static_cast<float>(width) * sx));
  s_.renderHeight = static_cast<int>(std::lround(static_cast<float>(height) * sy));
  ResizedEvent().Raise(width, height);
}

Event<int, int>& Screen::ResizedEvent() {
  static Event<int, int> event;
  return event;
}

Event<int, int>& Screen::ResolutionChangedEvent() {
  static Event<int, int> event;
  return event;
}

// Event subscriptions survive this, and no event is raised.
void Screen::Reset() { s_ = State{}; }

}  // namespace Varnok::Engine
