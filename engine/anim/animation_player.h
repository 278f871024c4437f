#pragma once
// AnimationPlayer: what combat code needs of a unit's animated model: play a
// named action, looping or not, and change speed. The skeletal player and the
// state-machine player implement it.
#include <string>

#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class AnimationPlayer : public Engine::Behaviour {
  VARNOK_OBJECT(AnimationPlayer, Behaviour)
 public:
  virtual void Play(const std::string& action, bool isLooping) = 0;
  virtual void ChangeSpeed(float speed) = 0;
  void Play(const std::string& action) { Play(action, false); }
  void PlayLoop(const std::string& action) { Play(action, true); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Engine
