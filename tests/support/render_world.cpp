/*
 * Adds drawing to the test world: Frame() steps the engine, which draws as part of the tick, and
 * copies the display into image_; At() then reads that stored picture. After the scene changes,
 * At() gives old pixels until Frame() or Redraw() runs.
 */
#include "tests/support/render_world.h"

#include <cmath>
#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace Varnok::Testing {

RenderWorld::RenderWorld(int width, int height) {
  Engine::DisplayOptions o;
  o.width = width;
  o.height = height;
  o.headless = true;
  display_ = std::make_unique<Engine::Display>(o);
  render_ = std::make_unique<Engine::RenderSystem>(engine(), *display_);
}

RenderWorld::~RenderWorld() {
  // The render system is built on the display and the engine, so it goes first; the base class
  // destroys the engine later.
  render_.reset();
  display_.reset();
}

const Engine::Picture& RenderWorld::Frame() {
  Step();
  display_->Capture(image_);
  return image_;
}

const Engine::Picture& RenderWorld::Redraw() {
  render_->RenderFrame();
  display_->Capture(image_);
  return image_;
}

void RenderWorld::RunWithoutDrawing(double seconds) {
  engine().RemoveSystem(render_.get());
  RunFor(seconds);
  engine().AddSystem(render_.get());
}

Engine::Camera* RenderWorld::TopDownCamera(float size) {
  Engine::SceneObject* o = Engine::SceneObject::Create("MainCamera");
  o->SetTag(Engine::Camera::kMainCameraTag);
  o->GetTransform().SetPosition({0, 20, 0});
  o->GetTransform().SetEulerAngles({90, 0, 0});
  auto* cam = o->AddComponent<Engine::Camera>();
  cam->orthographicSize = size;
  cam->backgroundColor = {0, 0, 0, 1};
  return cam;
}

Engine::Color32 RenderWorld::At(Engine::Vector3 world) const {
  Engine::Camera* cam = Engine::Camera::Main();
  if (!cam) return {};
  Engine::Vector3 v = cam->WorldToViewportPoint(world);
  int x = static_cast<int>(std::floor(v.x * static_cast<float>(image_.width)));
  // Viewport y grows upwards while picture rows run downwards. At 320x180, viewport (0.25, 0.75)
  // is pixel (80, 45).
  int y = static_cast<int>(std::floor((1.0f - v.y) * static_cast<float>(image_.height)));
  return image_.At(x, y);
}

bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

}  // namespace Varnok::Testing
