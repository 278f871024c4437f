#pragma once
// SearchAll: fires a unit effect on every unit in the world that passes the
// filter (up to maxTargets, in the sorter's order).
#include <cstdint>

#include "effects/simple_effect.h"
#include "effects/target_query.h"

namespace Varnok::Combat::Effects {

class SearchAll : public SimpleEffect {
  VARNOK_OBJECT(SearchAll, SimpleEffect)
 public:
  using SimpleEffect::Create;
  static constexpr float kInfiniteDistance = 1000.0f;

  int32_t maxTargets = 0;  // 0 or less: no limit
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;
  Engine::Ref<UnitEffect> effect;

  void Create(Unit* source) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maxTargets", maxTargets);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
    v("effect", effect);
  }

 private:
  TargetQuery query_;
};

}  // namespace Varnok::Combat::Effects
