#pragma once
// StateMachineExtension: attached to a state of an animator controller; when
// an animator enters that state, the animation player on the animator's
// object plays `action`.
#include <string>

#include "engine/anim/state_machine_behaviour.h"

namespace Varnok::Visuals {

class StateMachineExtension : public Engine::StateMachineBehaviour {
  VARNOK_OBJECT(StateMachineExtension, Engine::StateMachineBehaviour)
 public:
  std::string action;
  bool isLooping = false;

  void OnStateEnter(Engine::Animator& animator, const std::string& stateName) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("action", action);
    v("isLooping", isLooping);
  }
};

}  // namespace Varnok::Visuals
