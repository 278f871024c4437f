#pragma once
// Group effects: fire every child in list order with the same source and
// target (or position). A child that throws is logged by its fire operation
// and the next one still fires.
#include <vector>

#include "effects/effect_kind.h"
#include "engine/core/block_pool.h"

namespace Varnok::Combat::Effects {

template <class E>
class GroupEffect : public KindEffect<GroupEffect<E>, E> {
  VARNOK_OBJECT(GroupEffect, E)
 public:
  Engine::PooledVector<Engine::Ref<E>> effects;

  void Fire(Unit* source, typename EffectKind<E>::Aim aim);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effects", effects);
  }
};

}  // namespace Varnok::Combat::Effects

VARNOK_COMPOSITE_KINDS(GroupEffect, GroupEffect)
