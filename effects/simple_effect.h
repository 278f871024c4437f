#pragma once
// SimpleEffect: an effect fired with its source alone. It stands wherever a
// LocationEffect or a UnitEffect is expected and ignores the position or
// target it is given there.
#include "effects/location_effect.h"

namespace Varnok::Combat::Effects {

class SimpleEffect : public LocationEffect {
  VARNOK_OBJECT(SimpleEffect, LocationEffect)
 public:
  using LocationEffect::Create;

  // Fires effect. Nothing for a null effect; an exception of the effect is
  // caught and reported as "Effect={0}".
  static void Create(SimpleEffect* effect, Unit* source);

  void Create(Unit* source, Engine::Vector3 target) override;
  virtual void Create(Unit* source) = 0;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Combat::Effects
