#pragma once
// DealDamage: a hit on the target's Health, the source's stats mixed in.
// DealDamageShield: the same hit, taken from the shield only.
#include "combat/damage.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class DealDamage : public UnitEffect {
  VARNOK_OBJECT(DealDamage, UnitEffect)
 public:
  using UnitEffect::Create;
  Damage damage;
  DamageMix trueDamageMix;
  DamageMix physicalDamageMix;
  DamageMix magicalDamageMix;
  bool ignoreMiss = false;  // the hit always lands

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("damage", damage);
    v("trueDamageMix", trueDamageMix);
    v("physicalDamageMix", physicalDamageMix);
    v("magicalDamageMix", magicalDamageMix);
    v("ignoreMiss", ignoreMiss);
  }

 protected:
  // The damage the target actually took (0 without Health, for a miss or a dodge).
  float Hit(Unit* source, Unit* target, bool shieldOnly);
};

class DealDamageShield : public DealDamage {
  VARNOK_OBJECT(DealDamageShield, DealDamage)
 public:
  using DealDamage::Create;
  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Combat::Effects
