#pragma once
// Polymorph: the unit's model is swapped for a copy of another animation
// player for the buff's duration; the old model is kept aside and comes back.
#include "abilities/buff.h"
#include "engine/anim/animation_player.h"

namespace Varnok::Combat::Buffs {

class Polymorph : public Buff {
  VARNOK_OBJECT(Polymorph, Buff)
 public:
  Engine::Ref<Engine::AnimationPlayer> player;  // template of the disguise
  // ---- run time ----
  Engine::Ref<Engine::AnimationPlayer> oldPlayer;
  Engine::Ref<Engine::AnimationPlayer> newPlayer;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("player", player);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnRemove() override;
  void OnDisable() override;
};

}  // namespace Varnok::Combat::Buffs
