#pragma once
// RenderWorld: a TestWorld with a headless display and the drawing pass, so
// a test can build a scene, draw a frame and read its pixels.
#include <memory>

#include "engine/render/display.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "tests/support/test_world.h"

namespace Varnok::Engine {
class Camera;
}

namespace Varnok::Testing {

class RenderWorld : public TestWorld {
 public:
  explicit RenderWorld(int width = 320, int height = 180);
  ~RenderWorld() override;

  Engine::Display& display() { return *display_; }
  // One frame (a step of game time), then the frame's pixels.
  const Engine::Picture& Frame();
  // Draws the scene again as it is, without a step.
  const Engine::Picture& Redraw();
  // Game time passes without drawing (faster when only the end matters).
  void RunWithoutDrawing(double seconds);
  // A camera tagged MainCamera looking straight down at the ground, `size`
  // world units from the centre of the view to its top edge.
  Engine::Camera* TopDownCamera(float size);
  // The colour drawn at a world point in the last frame.
  Engine::Color32 At(Engine::Vector3 world) const;

 private:
  std::unique_ptr<Engine::Display> display_;
  std::unique_ptr<Engine::RenderSystem> render_;
  Engine::UISystem ui_;
  Engine::Picture image_;
};

// Channels within `tolerance` of each other.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 6);

}  // namespace Varnok::Testing
