#pragma once
// SimpleSpell: a spell that fires a simple effect with the unit as source.
#include "abilities/spell.h"
#include "effects/simple_effect.h"

namespace Varnok::Combat::Abilities {

class SimpleSpell : public Spell {
  VARNOK_OBJECT(SimpleSpell, Spell)
 public:
  Engine::Ref<Effects::SimpleEffect> effect;

  // The cast effect on the unit, then the simple effect.
  void Cast() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effect", effect);
  }
};

}  // namespace Varnok::Combat::Abilities
