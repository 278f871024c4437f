#pragma once
// MeleeAttack: strikes the melee opponent once the two fighters have met.
#include "abilities/spell.h"

namespace Varnok::Combat::Abilities {

class MeleeAttack : public AutoSpell {
  VARNOK_OBJECT(MeleeAttack, AutoSpell)
 public:
  Engine::Ref<Effects::UnitEffect> effect;  // fired on the opponent

  bool CanCast() override;
  void PreCast() override;
  // The hit on the opponent comes before the cast effect.
  void Cast() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effect", effect);
  }
};

}  // namespace Varnok::Combat::Abilities
