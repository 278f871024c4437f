#pragma once
// LocationEffect: an effect fired at a point of the world. It stands wherever
// a UnitEffect is expected: fired on a unit, it fires at the unit's position
// of that moment (and does not follow the unit afterwards).
#include "effects/unit_effect.h"
#include "engine/core/math.h"

namespace Varnok::Combat::Effects {

class LocationEffect : public UnitEffect {
  VARNOK_OBJECT(LocationEffect, UnitEffect)
 public:
  using UnitEffect::Create;

  // Fires effect at target. Nothing for a null effect; an exception of the
  // effect is caught and reported as "Effect={0}".
  static void Create(LocationEffect* effect, Unit* source, Engine::Vector3 target);

  void Create(Unit* source, Unit* target) override;
  virtual void Create(Unit* source, Engine::Vector3 target) = 0;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Combat::Effects
