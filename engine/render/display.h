#pragma once
// Display: where frames go. A window on the desktop (SDL2, accelerated
// renderer when there is one), or headless: a picture in memory drawn by
// SDL's software renderer, which needs no video driver at all. Either way
// a frame is drawn into a render target of the screen's render resolution
// (Screen::RenderWidth/Height: the quality level may lower it), which the
// window shows stretched to its size; screenshots read that target.
//
// The window reports its size, dpi, focus, minimise and close through
// Screen and the input queue (PumpEvents).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace Varnok::Engine {

struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool headless = false;
  std::string title = "Varnok";
  bool vsync = true;
};

// A picture in RGBA bytes, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Color32 At(int x, int y) const;
  // Writes a PNG; false (and a message in `error`) when it cannot.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;
};

class Display {
 public:
  // Throws std::runtime_error naming what failed (no video device, ...).
  explicit Display(const DisplayOptions& options);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The display frames go to, or null (varnok sim has none).
  static Display* Current();

  bool IsHeadless() const;
  // "software", "opengl", ...
  std::string RendererName() const;

  // Starts a frame in the render target (made again when the render
  // resolution changed).
  void BeginFrame();
  void Clear(Color color);
  // Submits the list's batches; adds to the frame's counts.
  void Draw(DrawList& list);
  // Shows the frame in the window (headless: nothing to show).
  void EndFrame();
  // Counts of the last finished frame.
  const DrawStats& LastFrameStats() const;

  // The last drawn frame as it is in the render target.
  bool Capture(Picture& out);

  // Moves window events into the input queue and Screen. Headless: nothing.
  void PumpEvents();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Varnok::Engine
