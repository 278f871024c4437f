/*
 * Passes the application's focus, pause and quit events on to authored callback lists, from
 * OnEnable until OnDisable. The focus and pause events carry a bool that picks one of two lists.
 */
#include "util/application_trigger.h"

#include "engine/core/type_impl.h"
#include "engine/input/application_events.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(ApplicationTrigger, "Varnok.ApplicationTrigger")

using Engine::ApplicationEvents;

void ApplicationTrigger::OnEnable() {
  ApplicationEvents::FocusChangedEvent().Add(this, &ApplicationTrigger::OnFocusChanged);
  ApplicationEvents::PauseChangedEvent().Add(this, &ApplicationTrigger::OnPauseChanged);
  ApplicationEvents::QuitEvent().Add(this, &ApplicationTrigger::OnQuit);
}

// Each Add in OnEnable needs its matching Remove here, or the event would keep a handler of a
// disabled component.
void ApplicationTrigger::OnDisable() {
  ApplicationEvents::FocusChangedEvent().Remove(this, &ApplicationTrigger::OnFocusChanged);
  ApplicationEvents::PauseChangedEvent().Remove(this, &ApplicationTrigger::OnPauseChanged);
  ApplicationEvents::QuitEvent().Remove(this, &ApplicationTrigger::OnQuit);
}

void ApplicationTrigger::OnFocusChanged(bool focused) { (focused ? focusEvent : blurEvent).Invoke(); }
// Going to the background runs pauseEvent; the later call with false runs resumeEvent.
void ApplicationTrigger::OnPauseChanged(bool paused) { (paused ? pauseEvent : resumeEvent).Invoke(); }
void ApplicationTrigger::OnQuit() { quitEvent.Invoke(); }

}  // namespace Varnok
