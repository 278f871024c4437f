#pragma once
// UnitSpell: a spell aimed at a unit; it cannot be cast without a live target.
#include "abilities/spell.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Abilities {

class UnitSpell : public Spell {
  VARNOK_OBJECT(UnitSpell, Spell)
 public:
  Engine::Ref<Unit> target;
  Engine::Ref<Effects::UnitEffect> targetEffect;

  bool CanCast() override;
  // Pays, then the unit turns towards the target.
  void PreCast() override;
  // The cast effect on the unit, then the target effect on the target.
  void Cast() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("target", target);
    v("targetEffect", targetEffect);
  }
};

}  // namespace Varnok::Combat::Abilities
