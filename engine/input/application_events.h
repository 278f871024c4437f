#pragma once
// ApplicationEvents: the application's focus, pause and quit, as the window
// reports them through the input queue. A run starts focused and not paused;
// each event is raised when the state changes, in the order the window saw
// the changes.
#include "engine/core/event.h"

namespace Varnok::Engine {

class ApplicationEvents {
 public:
  static bool IsFocused() { return s_.focused; }
  static bool IsPaused() { return s_.paused; }
  static bool IsQuitRequested() { return s_.quitRequested; }

  // true: gained focus / was paused (sent to the background).
  static Event<bool>& FocusChangedEvent();
  static Event<bool>& PauseChangedEvent();
  // Raised once, for the first request to quit.
  static Event<>& QuitEvent();

  static void SetFocused(bool focused);
  static void SetPaused(bool paused);
  static void RequestQuit();
  // Focused, not paused, no quit requested; subscribers stay.
  static void Reset() { s_ = State{}; }

 private:
  struct State {
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
  };
  static State s_;
};

}  // namespace Varnok::Engine
