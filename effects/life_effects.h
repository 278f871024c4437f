#pragma once
// Effects on a unit's life: DestroyUnit, KillUnit, ReviveUnit and HealUnit.
#include "combat/damage.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

// Destroys the target's object after `delay` seconds (0: at the end of the frame).
class DestroyUnit : public UnitEffect {
  VARNOK_OBJECT(DestroyUnit, UnitEffect)
 public:
  using UnitEffect::Create;
  float delay = 0;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("delay", delay);
  }
};

// Sets the target's life to 0; Health then runs its death handling.
class KillUnit : public UnitEffect {
  VARNOK_OBJECT(KillUnit, UnitEffect)
 public:
  using UnitEffect::Create;
  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// Brings a dead target back.
class ReviveUnit : public UnitEffect {
  VARNOK_OBJECT(ReviveUnit, UnitEffect)
 public:
  using UnitEffect::Create;
  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// Adds life and shield to a living target: fixed amounts plus shares of the
// source's normal and special damage stats.
class HealUnit : public UnitEffect {
  VARNOK_OBJECT(HealUnit, UnitEffect)
 public:
  using UnitEffect::Create;
  float amount = 0;
  float shieldAmount = 0;
  DamageMix damageMix;
  DamageMix shieldDamageMix;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("amount", amount);
    v("shieldAmount", shieldAmount);
    v("damageMix", damageMix);
    v("shieldDamageMix", shieldDamageMix);
  }
};

}  // namespace Varnok::Combat::Effects
