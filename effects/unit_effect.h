#pragma once
// UnitEffect: an effect fired with a source unit (may be null) and a target unit.
#include "effects/effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Effects {

class UnitEffect : public Effect {
  VARNOK_OBJECT(UnitEffect, Effect)
 public:
  // Fires effect on target. Nothing for a null effect or a missing target; an
  // exception of the effect is caught and reported as "Effect={0}, Target={1}".
  static void Create(UnitEffect* effect, Unit* source, Unit* target);

  virtual void Create(Unit* source, Unit* target) = 0;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Combat::Effects
