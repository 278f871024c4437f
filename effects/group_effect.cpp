#include "effects/group_effect.h"

#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

// By index: the list is template data and never changes, but a child may
// destroy objects, and the loop must not hold iterators across that.
template <class E>
void GroupEffect<E>::Fire(Unit* source, typename EffectKind<E>::Aim aim) {
  for (size_t i = 0; i < effects.size(); ++i) EffectKind<E>::Fire(effects[i].Get(), source, aim);
}

}  // namespace Varnok::Combat::Effects

VARNOK_DEFINE_COMPOSITE_KINDS(GroupEffect, GroupEffect)
