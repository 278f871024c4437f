#pragma once
// TrackingAttack: locks onto one unit in range for `duration` seconds,
// follows it with the unit's mover and hits it on every cast; when the time
// is up or the target is gone it fires finishEffect and looks again at the
// next poll.
#include <memory>

#include "abilities/built_search.h"
#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"
#include "abilities/spell.h"

namespace Varnok::Combat::Abilities {

class TrackingAttack : public AutoSpell {
  VARNOK_OBJECT(TrackingAttack, AutoSpell)
 public:
  TrackingAttack();
  ~TrackingAttack() override;

  float duration = 0;
  float range = 0;  // added to the unit's BaseRange
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;
  Engine::Ref<Effects::UnitEffect> effect;        // fired on the target at each cast
  Engine::Ref<Effects::UnitEffect> finishEffect;  // fired on the unit when the tracking ends

  bool CanCast() override;
  void PreCast() override;
  void Cast() override;

  int GetCount() const { return count_; }
  Unit* GetTarget() const { return target_.Get(); }
  double GetTrackingStartTime() const { return trackingStartTime_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("duration", duration);
    v("range", range);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
    v("effect", effect);
    v("finishEffect", finishEffect);
  }

 protected:
  void Awake() override;

 private:
  Utils::BuiltSearch search_;
  int count_ = 0;
  Engine::Ref<Unit> target_;
  double trackingStartTime_ = 0;
};

}  // namespace Varnok::Combat::Abilities
