#pragma once
// Spell: an ability with a price (charges, a cooldown), an optional cast
// animation and effects fired when it is cast.
#include "abilities/ability.h"
#include "combat/animation_param.h"
#include "combat/charge.h"
#include "combat/cooldown.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Abilities {

class Spell : public Ability {
  VARNOK_OBJECT(Spell, Ability)
 public:
  int cost = 0;
  Engine::Ref<Effects::UnitEffect> castEffect;
  AnimationParam animationParam;
  Engine::Ref<Charge> charge;
  Engine::Ref<Cooldown> cooldown;

  // The price can be paid and the unit is not dead.
  virtual bool CanCast();
  // Pays: consumes the charges, then starts the cooldown.
  virtual void PreCast();
  // Fires castEffect with the unit as source and target.
  virtual void Cast();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("cost", cost);
    v("castEffect", castEffect);
    v("animationParam", animationParam);
    v("charge", charge);
    v("cooldown", cooldown);
  }

 protected:
  // Also finds a Charge and a Cooldown on the spell's object or above it when
  // the data names none (spells may share them).
  void OnEnable() override;
};

// A spell the unit's Caster polls and casts by itself, lowest priority first.
class AutoSpell : public Spell {
  VARNOK_OBJECT(AutoSpell, Spell)
 public:
  int priority = 0;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("priority", priority);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Varnok::Combat::Abilities
