#pragma once
// RangedAttack: picks up to maxTargets units in range with its filter and
// sorter and hits each of them. Engaged units do not shoot; moving ones only
// with castWhileMoving.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/block_pool.h"
#include "abilities/built_search.h"
#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"
#include "abilities/spell.h"

namespace Varnok::Combat::Abilities {

class RangedAttack : public AutoSpell {
  VARNOK_OBJECT(RangedAttack, AutoSpell)
 public:
  static constexpr int kMaxTargets = 200;

  RangedAttack();
  ~RangedAttack() override;

  float range = 0;         // added to the unit's BaseRange
  int32_t maxTargets = 0;  // 0: every unit found
  bool excludeSelf = false;
  bool castWhileMoving = false;
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;
  Engine::Ref<Effects::UnitEffect> effect;  // fired on each target

  bool CanCast() override;
  void PreCast() override;
  void Cast() override;

  // The targets CanCast chose, in search order.
  int GetCount() const { return count_; }
  Unit* GetTarget(int i) const { return i >= 0 && i < count_ ? targets_[static_cast<size_t>(i)].Get() : nullptr; }
  const Utils::UnitFilter* GetFilter() const { return search_.filter.get(); }
  Utils::UnitSorter* GetSorter() const { return search_.sorter.get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("range", range);
    v("maxTargets", maxTargets);
    v("excludeSelf", excludeSelf);
    v("castWhileMoving", castWhileMoving);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
    v("effect", effect);
  }

 protected:
  void Awake() override;

  Utils::BuiltSearch search_;
  int count_ = 0;
  Engine::PooledVector<Engine::Ref<Unit>> targets_;
};

}  // namespace Varnok::Combat::Abilities
