#include "effects/group_effect.h"

#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(UnitGroupEffect)
VARNOK_DEFINE_TYPE(LocationGroupEffect)
VARNOK_DEFINE_TYPE(SimpleGroupEffect)

// By index: the list is template data and never changes, but a child may
// destroy objects, and the loop must not hold iterators across that.
void UnitGroupEffect::Create(Unit* source, Unit* target) {
  for (size_t i = 0; i < effects.size(); ++i) UnitEffect::Create(effects[i].Get(), source, target);
}

void LocationGroupEffect::Create(Unit* source, Engine::Vector3 target) {
  for (size_t i = 0; i < effects.size(); ++i) LocationEffect::Create(effects[i].Get(), source, target);
}

void SimpleGroupEffect::Create(Unit* source) {
  for (size_t i = 0; i < effects.size(); ++i) SimpleEffect::Create(effects[i].Get(), source);
}

}  // namespace Varnok::Combat::Effects
