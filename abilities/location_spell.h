#pragma once
// LocationSpell: a spell aimed at a point; whoever casts it (a script, a
// derived ability) sets `target` first.
#include "abilities/spell.h"
#include "effects/location_effect.h"
#include "engine/core/math.h"

namespace Varnok::Combat::Abilities {

class LocationSpell : public Spell {
  VARNOK_OBJECT(LocationSpell, Spell)
 public:
  Engine::Vector3 target;
  Engine::Ref<Effects::LocationEffect> targetEffect;

  // Pays, then the unit turns towards the target.
  void PreCast() override;
  // The cast effect on the unit, then the target effect at the target.
  void Cast() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("target", target);
    v("targetEffect", targetEffect);
  }
};

}  // namespace Varnok::Combat::Abilities
