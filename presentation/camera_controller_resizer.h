#pragma once
// CameraControllerResizer: re-measures the main camera's controller after
// the screen's size changes. It sits on a full-screen interface rectangle;
// each change of that size cancels a pending re-measure and schedules one
// 0.5 s of real time later, so a rotation or a window drag re-measures once,
// after the last change.
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/tasks/task.h"

namespace Varnok {

class CameraController;

class CameraControllerResizer : public Engine::Behaviour {
  VARNOK_OBJECT(CameraControllerResizer, Engine::Behaviour)
 public:
  static constexpr double kDelay = 0.5;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  Engine::Task Resize();
  void Cancel();

  Engine::Ref<CameraController> controller_;
  Engine::TaskHandle pending_;
  int width_ = 0, height_ = 0;
};

}  // namespace Varnok
