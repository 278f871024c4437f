#pragma once
// DealDamage: a hit on the target's Health, the source's stats mixed in.
#include "combat/damage.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class DealDamage : public UnitEffect {
  VARNOK_OBJECT(DealDamage, UnitEffect)
 public:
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
};

}  // namespace Varnok::Combat::Effects
