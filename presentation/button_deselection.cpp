/*
 * Each click starts one task that checks the selection every frame and then invokes the callbacks;
 * wait_ holds that task, so a further click can replace it.
 */
#include "presentation/button_deselection.h"

#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(ButtonDeselection, "Varnok.ButtonDeselection")

void ButtonDeselection::Start() {
  if (Engine::Button* b = button.Get()) {
    b->OnClick().Add(this, &ButtonDeselection::OnButtonClicked);
    listening_ = b;
  }
}

void ButtonDeselection::OnDestroy() {
  // Unsubscribes from the button used in Start, even if `button` was reassigned since.
  if (Engine::Button* b = listening_.Get()) b->OnClick().Remove(this, &ButtonDeselection::OnButtonClicked);
}

void ButtonDeselection::OnButtonClicked() {
  if (wait_) StopTask(wait_);
  wait_ = {};
  wait_ = StartTask(WaitForDeselection());
}

Engine::Task ButtonDeselection::WaitForDeselection() {
  float remaining = duration;
  for (;;) {
    Engine::EventSystem* events = Engine::EventSystem::Current();
    const bool selected = events && events->GetCurrentSelectedGameObject() == GetSceneObject();
    if (!selected) break;
    if (duration > 0.0f) {
      // With a duration of 0.5 and frames of 0.2 seconds, 0.3, 0.1 and -0.1 remain, so the third
      // check ends the wait.
      remaining -= Engine::Time::UnscaledDeltaTime();
      if (remaining <= 0.0f) break;
    }
    co_await Engine::WaitFrames{1};
  }
  // Cleared first, so callbacks see IsWaiting() as false.
  wait_ = {};
  onDeselect.Invoke();
}

}  // namespace Varnok
