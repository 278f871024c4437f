#pragma once
// Chance effects: one draw k from 1 to 100 picks the entry whose share of
// percent points covers k. Weights are points of a fixed total of 100, not
// relative weights: what the list leaves uncovered fires nothing.
#include <cstdint>
#include <vector>

#include "engine/core/block_pool.h"
#include "effects/effect_kind.h"

namespace Varnok::Combat::Effects {

// The entry of a weight list that draw k (1 to 100) falls on, or -1. The
// running sum s of the weights before an entry covers s < k <= s + weight.
template <class List>
int ChanceEntryFor(const List& entries, int k) {
  int64_t s = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    int64_t w = entries[i].weight;
    if (s < k && s + w >= k) return static_cast<int>(i);
    s += w;
  }
  return -1;
}

// A uniform draw from 1 to 100 from the engine's generator.
int DrawChance();

template <class E>
class ChanceEffect : public KindEffect<ChanceEffect<E>, E> {
  VARNOK_OBJECT(ChanceEffect, E)
 public:
  struct WeightedEffect {
    int32_t weight = 0;
    Engine::Ref<E> effect;
    template <class V>
    void Fields(V& v) {
      v("weight", weight);
      v("effect", effect);
    }
  };
  Engine::PooledVector<WeightedEffect> effects;

  void Fire(Unit* source, typename EffectKind<E>::Aim aim);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("effects", effects);
  }
};

}  // namespace Varnok::Combat::Effects

VARNOK_COMPOSITE_KINDS(ChanceEffect, ChanceEffect)
