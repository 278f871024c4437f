#pragma once
// DealDamagePercent: true damage worth a fraction of the target's maximum life
// and shield, whatever the source's stats; it cannot miss.
#include "effects/unit_effect.h"

namespace Varnok::Combat::Effects {

class DealDamagePercent : public UnitEffect {
  VARNOK_OBJECT(DealDamagePercent, UnitEffect)
 public:
  using UnitEffect::Create;
  float percentage = 0;  // a fraction: 0.1 is ten per cent

  void Create(Unit* source, Unit* target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("percentage", percentage);
  }
};

}  // namespace Varnok::Combat::Effects
