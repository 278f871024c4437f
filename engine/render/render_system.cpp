/*
 * Builds and submits a frame through one reused draw list. Passes prepare first; then each camera
 * in turn fills the list, sorts it and draws it, and the overlays come last. The list is cleared
 * for each camera, so its content must reach the display before the next camera starts.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {
RenderSystem* g_system = nullptr;

// A function-local static exists from its first use, so passes can register before any
// RenderSystem is built.
std::vector<RenderPass*>& Passes() {
  static std::vector<RenderPass*> passes;
  return passes;
}

bool Sees(const Camera& cam, const SceneObject* o) {
  // Layer n tests bit n: a mask of 9 (binary 1001) sees layers 0 and 3.
  return (static_cast<uint32_t>(cam.cullingMask) >> static_cast<uint32_t>(o->GetLayer())) & 1u;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, Display& display) : engine_(engine), display_(display) {
  engine_.AddSystem(this);
  g_system = this;
}

RenderSystem::~RenderSystem() {
  engine_.RemoveSystem(this);
  // A system built later may have taken over the pointer, which must then stay.
  if (g_system == this) g_system = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_system; }

void RenderSystem::AddPass(RenderPass* pass) { Passes().push_back(pass); }

void RenderSystem::RemovePass(RenderPass* pass) {
  auto& p = Passes();
  // Removes every entry of the pass, even if it was added twice.
  p.erase(std::remove(p.begin(), p.end(), pass), p.end());
}

void RenderSystem::Present() { RenderFrame(); }

void RenderSystem::RenderFrame() {
  using Clock = std::chrono::steady_clock;
  double collect = 0, submit = 0;
  Clock::time_point mark = Clock::now();
  // Charges the time since the previous mark to one total and restarts the mark, so consecutive
  // laps leave no gap between them.
  auto lap = [&](double& into) {
    Clock::time_point now = Clock::now();
    into += std::chrono::duration<double>(now - mark).count();
    mark = now;
  };
  for (RenderPass* p : Passes()) p->BeforeDraw();
  lap(collect);
  display_.BeginFrame();
  display_.Clear(background);
  // A render size of zero is raised to one pixel, so the view and context get no zero dimension.
  const float w = static_cast<float>(std::max(1, Screen::RenderWidth()));
  const float h = static_cast<float>(std::max(1, Screen::RenderHeight()));
  const float scale = Screen::RenderScale();
  Camera::GetAllCameras(cameras_);
  for (Camera* cam : cameras_) {
    if (cam->clearFlags == CameraClearFlags::SolidColor) display_.Clear(cam->backgroundColor);
    CameraView view = CameraView::Of(*cam, w, h);
    list_.Clear();
    DrawContext ctx(list_, view, w, h, scale);
    for (Renderer* r : Renderer::All()) {
      if (!Sees(*cam, r->GetSceneObject())) continue;
      try {
        r->Collect(ctx);
      } catch (const std::exception& e) {
        // The renderer may have thrown between Begin and End; the item is closed here so that the
        // next renderer starts its own.
        list_.EndItem();
        Log::Error(std::string("drawing failed: ") + e.what(), r->GetSceneObject());
      }
    }
    for (RenderPass* p : Passes()) p->CollectWorld(ctx, *cam);
    list_.Sort();
    lap(collect);
    display_.Draw(list_);
    lap(submit);
  }
  list_.Clear();
  DrawContext overlay(list_, CameraView{}, w, h, scale);
  // This list is not sorted: overlays keep the order in which the passes add them.
  for (RenderPass* p : Passes()) p->DrawOverlay(overlay);
  list_.EndItem();
  lap(collect);
  display_.Draw(list_);
  display_.EndFrame();
  lap(submit);
  times_ = {collect, submit};
}

}  // namespace Varnok::Engine
