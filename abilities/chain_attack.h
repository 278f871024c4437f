#pragma once
// ChainAttack: a ranged attack whose hit jumps from target to target in the
// sorter's order: the first target takes `effect` from the unit, each later
// one a chain effect (by hop, the last one repeating) from the unit before it.
#include <vector>

#include "abilities/ranged_attack.h"

namespace Varnok::Combat::Abilities {

class ChainAttack : public RangedAttack {
  VARNOK_OBJECT(ChainAttack, RangedAttack)
 public:
  std::vector<Engine::Ref<Effects::UnitEffect>> chainEffects;

  void Cast() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("chainEffects", chainEffects);
  }

 protected:
  void Awake() override;
};

}  // namespace Varnok::Combat::Abilities
