#pragma once
// ApplicationTrigger: the application gaining and losing focus, being
// paused and resumed, and quitting, as authored callback lists. It hears
// them while it is enabled.
#include "engine/scene/behaviour.h"
#include "engine/scene/callback_list.h"

namespace Varnok {

class ApplicationTrigger : public Engine::Behaviour {
  VARNOK_OBJECT(ApplicationTrigger, Engine::Behaviour)
 public:
  Engine::CallbackList focusEvent;
  Engine::CallbackList blurEvent;
  Engine::CallbackList pauseEvent;
  Engine::CallbackList resumeEvent;
  Engine::CallbackList quitEvent;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("focusEvent", focusEvent);
    v("blurEvent", blurEvent);
    v("pauseEvent", pauseEvent);
    v("resumeEvent", resumeEvent);
    v("quitEvent", quitEvent);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnFocusChanged(bool focused);
  void OnPauseChanged(bool paused);
  void OnQuit();
};

}  // namespace Varnok
