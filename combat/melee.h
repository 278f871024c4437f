#pragma once
// Melee: close-combat bookkeeping. Searches for an opponent now and then
// (near the unit, or near the end of its path), reports finds to the state
// machine, and records who targets whom: one Target per unit, and the list
// TargetOf of the units that have this one as their target.
#include <memory>
#include <vector>

#include "abilities/built_search.h"
#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Components {

class Melee : public Engine::Behaviour {
  VARNOK_OBJECT(Melee, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  Melee();
  ~Melee() override;

  // ---- serialised ----
  int maxTargetOf = 0;       // the most attackers accepted; at that many, no search
  bool blockTarget = false;  // hold an idle opponent in place and walk to it
  float findInterval = 0;    // seconds between searches; 0: no search
  float findRange = 0;
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;
  Engine::Vector2 targetOffset;  // this unit's half of the standing offset

  Engine::Event<Unit*> TargetFoundEvent;  // a search found a candidate
  Engine::Event<Unit*> AcquiredEvent;     // this unit took a target
  Engine::Event<Unit*> ReleasedEvent;     // this unit dropped its target (the old one)

  // False when this unit already has a live target or target has no Melee.
  bool Acquire(Unit* target);
  // False without a live target, or when it has no Melee.
  bool Release();
  // Every unit that targets this one lets go (NotifyReleaseTarget).
  void ReleaseAll();
  // The two fighters have met: asks the mover of whichever one walks.
  bool IsNearTarget();

  Unit* GetUnit() const { return unit_.Get(); }
  Unit* GetTarget() const { return target_.Get(); }
  void SetTarget(Unit* target);
  const Engine::PooledVector<Engine::Ref<Unit>>& GetTargetOf() const { return targetOf_; }
  void SetTargetOf(const std::vector<Engine::Ref<Unit>>& list) {
    targetOf_.assign(list.begin(), list.end());
    TargetOfChanged();
  }
  // Live attackers only.
  int CountTargetOf() const;
  double GetLastFindTime() const { return lastFindTime_; }
  const Utils::Filter<Unit>* GetFilter() const { return search_.filter.get(); }
  Utils::Sorter<Unit>* GetSorter() const { return search_.sorter.get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maxTargetOf", maxTargetOf);
    v("blockTarget", blockTarget);
    v("findInterval", findInterval);
    v("findRange", findRange);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
    v("targetOffset", targetOffset);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  Engine::Ref<Unit> unit_;
  Utils::BuiltSearch search_;
  Engine::Tracked<double> lastFindTime_ = 0.0;
  Engine::TrackedRef<Unit> target_;
  Engine::PooledVector<Engine::Ref<Unit>> targetOf_;
  Engine::Tracked<uint64_t> targetOfWord_ = uint64_t{0};  // targetOf_ for the world hash
  void TargetOfChanged() { targetOfWord_ = Engine::HashWordOfList(targetOf_); }
};

}  // namespace Varnok::Combat::Components
