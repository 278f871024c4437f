#pragma once
// SearchSelf: fires a unit effect on the units around its source, never on
// the source itself. Nothing without a source.
#include <cstdint>

#include "effects/simple_effect.h"
#include "effects/target_query.h"

namespace Varnok::Combat::Effects {

class SearchSelf : public SimpleEffect {
  VARNOK_OBJECT(SearchSelf, SimpleEffect)
 public:
  using SimpleEffect::Create;

  float range = 0;
  int32_t maxTargets = 0;  // 0 or less: no limit
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;
  Engine::Ref<UnitEffect> effect;

  void Create(Unit* source) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("range", range);
    v("maxTargets", maxTargets);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
    v("effect", effect);
  }

 private:
  TargetQuery query_;
};

}  // namespace Varnok::Combat::Effects
