/*
 * Each setter compares first, stores the new state and then raises its event, so a repeated report
 * raises nothing and a handler that reads the flags sees the new value.
 */
#include "engine/input/application_events.h"

namespace Varnok::Engine {

ApplicationEvents::State ApplicationEvents::s_;

// Built at the first call, so subscribing during static initialization works too.
Event<bool>& ApplicationEvents::FocusChangedEvent() {
  static Event<bool> event;
  return event;
}

Event<bool>& ApplicationEvents::PauseChangedEvent() {
  static Event<bool> event;
  return event;
}

Event<>& ApplicationEvents::QuitEvent() {
  static Event<> event;
  return event;
}

void ApplicationEvents::SetFocused(bool focused) {
  if (s_.focused == focused) return;
  s_.focused = focused;
  FocusChangedEvent().Raise(focused);
}

void ApplicationEvents::SetPaused(bool paused) {
  if (s_.paused == paused) return;
  s_.paused = paused;
  PauseChangedEvent().Raise(paused);
}

void ApplicationEvents::RequestQuit() {
  if (s_.quitRequested) return;
  s_.quitRequested = true;
  QuitEvent().Raise();
}

}  // namespace Varnok::Engine
