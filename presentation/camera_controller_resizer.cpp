/*
 * Watches the screen size in LateUpdate and restarts a timer on each change, so that a burst of
 * changes ends in one SetBackground call with the controller's own background. OnEnable stores the
 * current size, so enabling alone schedules nothing.
 */
#include "presentation/camera_controller_resizer.h"

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "presentation/camera_controller.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(CameraControllerResizer, "Varnok.CameraControllerResizer")

void CameraControllerResizer::Start() { controller_ = CameraController::Main(); }

void CameraControllerResizer::OnEnable() {
  width_ = Engine::Screen::Width();
  height_ = Engine::Screen::Height();
}

void CameraControllerResizer::OnDisable() { Cancel(); }

void CameraControllerResizer::Cancel() {
  if (pending_) StopTask(pending_);
  pending_ = {};
}

void CameraControllerResizer::LateUpdate() {
  const int w = Engine::Screen::Width(), h = Engine::Screen::Height();
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  Cancel();
  pending_ = StartTask(Resize());
}

Engine::Task CameraControllerResizer::Resize() {
  co_await Engine::WaitRealtime{kDelay};
  // The wait is over, so the handle is dropped before the work; a later Cancel then has nothing to
  // stop.
  pending_ = {};
  CameraController* controller = controller_.Get();
  // The controller looked up in Start may have been absent then or destroyed since, so it is
  // looked up once more.
  if (!controller) {
    controller = CameraController::Main();
    controller_ = controller;
  }
  if (!controller) co_return;
  controller->SetBackground(controller->GetBackground());
  if (Engine::Log::IsDevelopmentBuild()) Engine::Log::Warning("Resize CameraController", GetSceneObject());
}

}  // namespace Varnok
