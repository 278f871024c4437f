#pragma once
// Screen: the facts of the window the game draws into. The window (or a
// headless run) reports its size, dpi and safe area; input coordinates and
// cameras use the window size in pixels. The renderer draws at the render
// resolution, which SetResolution lowers for quality levels and which
// follows the window at the same scale when the window is resized.
#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/rect.h"

namespace Varnok::Engine {

class Screen {
 public:
  static int Width() { return s_.width; }
  static int Height() { return s_.height; }
  static float Dpi() { return s_.dpi; }
  // In pixels, origin bottom-left; the whole window unless the device has
  // insets (notches, rounded corners).
  static Rect SafeArea();
  static bool IsFullScreen() { return s_.fullScreen; }

  // The resolution the renderer draws at, and its ratio to the window size.
  static int RenderWidth() { return s_.renderWidth; }
  static int RenderHeight() { return s_.renderHeight; }
  static float RenderScale();
  // Asks for a render resolution; false (nothing changed) for a size that is
  // not positive or larger than the window.
  static bool SetResolution(int width, int height, bool fullScreen);

  // Reported by the window. A new size keeps the render scale.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi) { s_.dpi = dpi; }
  // An empty rectangle means "no insets".
  static void SetSafeArea(Rect pixels) { s_.safeArea = pixels; }

  // Raised after SetSize changed the size (width, height).
  static Event<int, int>& ResizedEvent();
  // Raised after SetResolution changed the render resolution.
  static Event<int, int>& ResolutionChangedEvent();

  // Back to the defaults: 1280x720 at 96 dpi, rendered at full size.
  static void Reset();

 private:
  struct State {
    int width = 1280, height = 720;
    float dpi = 96.0f;
    Rect safeArea;
    bool fullScreen = false;
    int renderWidth = 1280, renderHeight = 720;
  };
  static State s_;
};

}  // namespace Varnok::Engine
