/*
 * Makes one draw per firing and fires at most one entry.
 */
#include "effects/chance_effect.h"

#include "engine/core/random.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

int DrawChance() { return Engine::Random::Engine().Range(0, 100) + 1; }

// With weights 30 and 50, draw 30 fires the first entry, 31 the second and 81 nothing.
template <class E>
void ChanceEffect<E>::Fire(Unit* source, typename EffectKind<E>::Aim aim) {
  int i = ChanceEntryFor(effects, DrawChance());
  if (i >= 0) EffectKind<E>::Fire(effects[static_cast<size_t>(i)].effect.Get(), source, aim);
}

}  // namespace Varnok::Combat::Effects

VARNOK_DEFINE_COMPOSITE_KINDS(ChanceEffect, ChanceEffect)
