#pragma once
// ButtonDeselection: after a click on `button`, invokes `onDeselect` once
// the event system's selection leaves this object, or after `duration`
// seconds of real time (so it fires while the game is paused too). With a
// duration of 0 or less only a change of selection ends the wait. A new
// click starts the wait again.
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/callback_list.h"
#include "engine/tasks/task.h"

namespace Varnok::Engine {
class Button;
}

namespace Varnok {

class ButtonDeselection : public Engine::Behaviour {
  VARNOK_OBJECT(ButtonDeselection, Engine::Behaviour)
 public:
  Engine::Ref<Engine::Button> button;
  float duration = 0;
  Engine::CallbackList onDeselect;

  bool IsWaiting() const { return static_cast<bool>(wait_); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("button", button);
    v("duration", duration);
    v("onDeselect", onDeselect);
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnButtonClicked();
  Engine::Task WaitForDeselection();

  Engine::Ref<Engine::Button> listening_;
  Engine::TaskHandle wait_;
};

}  // namespace Varnok
