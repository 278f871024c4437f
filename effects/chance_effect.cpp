#include "effects/chance_effect.h"

#include "engine/core/random.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(UnitChanceEffect)
VARNOK_DEFINE_TYPE(LocationChanceEffect)
VARNOK_DEFINE_TYPE(SimpleChanceEffect)

int DrawChance() { return Engine::Random::Engine().Range(0, 100) + 1; }

void UnitChanceEffect::Create(Unit* source, Unit* target) {
  int i = ChanceEntryFor(effects, DrawChance());
  if (i >= 0) UnitEffect::Create(effects[static_cast<size_t>(i)].effect.Get(), source, target);
}

void LocationChanceEffect::Create(Unit* source, Engine::Vector3 target) {
  int i = ChanceEntryFor(effects, DrawChance());
  if (i >= 0) LocationEffect::Create(effects[static_cast<size_t>(i)].effect.Get(), source, target);
}

void SimpleChanceEffect::Create(Unit* source) {
  int i = ChanceEntryFor(effects, DrawChance());
  if (i >= 0) SimpleEffect::Create(effects[static_cast<size_t>(i)].effect.Get(), source);
}

}  // namespace Varnok::Combat::Effects
