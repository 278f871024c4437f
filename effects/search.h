#pragma once
// Search: fans a unit effect out to the units found around a place. Fired
// at a unit it searches around that unit and can leave it out
// (excludeCenter) or make it the source of the hits (updateSource).
#include <cstdint>

#include "effects/location_effect.h"
#include "effects/target_query.h"

namespace Varnok::Combat::Effects {

class Search : public LocationEffect {
  VARNOK_OBJECT(Search, LocationEffect)
 public:
  using LocationEffect::Create;

  float range = 0;
  int32_t maxTargets = 0;  // 0 or less: no limit
  bool excludeCenter = false;
  bool updateSource = false;
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;
  Engine::Ref<UnitEffect> effect;

  void Create(Unit* source, Unit* target) override;
  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("range", range);
    v("maxTargets", maxTargets);
    v("excludeCenter", excludeCenter);
    v("updateSource", updateSource);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
    v("effect", effect);
  }

 private:
  TargetQuery query_;
};

}  // namespace Varnok::Combat::Effects
