#pragma once
// StateMachineBehaviour: attached to states of an animator controller (a data
// asset of its own, shared by every animator using the controller); told when
// an animator enters the state.
#include <string>

#include "engine/data/assets.h"

namespace Varnok::Engine {

class Animator;

class StateMachineBehaviour : public DataAsset {
  VARNOK_OBJECT(StateMachineBehaviour, DataAsset)
 public:
  virtual void OnStateEnter(Animator& animator, const std::string& stateName) {}

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Engine
