#pragma once
// DealDamageAndHealSelf: a hit like DealDamage; the source then regains
// healRatio times the damage the target actually took.
#include "combat/damage.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class DealDamageAndHealSelf : public UnitEffect {
  VARNOK_OBJECT(DealDamageAndHealSelf, UnitEffect)
 public:
  using UnitEffect::Create;
  Damage damage;
  DamageMix trueDamageMix;
  DamageMix physicalDamageMix;
  DamageMix magicalDamageMix;
  bool ignoreMiss = false;
  float healRatio = 0;

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("damage", damage);
    v("trueDamageMix", trueDamageMix);
    v("physicalDamageMix", physicalDamageMix);
    v("magicalDamageMix", magicalDamageMix);
    v("ignoreMiss", ignoreMiss);
    v("healRatio", healRatio);
  }
};

}  // namespace Varnok::Combat::Effects
