#pragma once
// PlayAnimation and SwapAnimation: the target's actor plays an animation, or
// its model is replaced for good by a copy of another animation player.
#include "combat/animation_param.h"
#include "effects/unit_effect.h"
#include "engine/core/ref.h"
#include "engine/anim/animation_player.h"

namespace Varnok::Combat::Effects {

class PlayAnimation : public UnitEffect {
  VARNOK_OBJECT(PlayAnimation, UnitEffect)
 public:
  using UnitEffect::Create;
  AnimationParam animationParam;
  bool isBlocking = false;

  // On completion the unit goes back to "idle", looping.
  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("animationParam", animationParam);
    v("isBlocking", isBlocking);
  }
};

class SwapAnimation : public UnitEffect {
  VARNOK_OBJECT(SwapAnimation, UnitEffect)
 public:
  using UnitEffect::Create;
  Engine::Ref<Engine::AnimationPlayer> player;  // template of the new model

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("player", player);
  }
};

}  // namespace Varnok::Combat::Effects
