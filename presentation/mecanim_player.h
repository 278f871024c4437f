#pragma once
// MecanimPlayer: an animation player over the animation state machine. Play
// jumps the machine to the state named like the action; looping is the
// state's own setting.
#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "engine/anim/animation_player.h"

namespace Varnok {

class MecanimPlayer : public Engine::AnimationPlayer {
  VARNOK_OBJECT(MecanimPlayer, Engine::AnimationPlayer)
 public:
  Engine::Ref<Engine::Animator> animator;  // the one on this object when not set

  void Play(const std::string& action, bool isLooping) override;
  void ChangeSpeed(float speed) override;
  using Engine::AnimationPlayer::Play;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("animator", animator);
  }

 protected:
  void Awake() override;
};

}  // namespace Varnok
