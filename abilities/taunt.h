#pragma once
// Taunt: an engaged unit pulls the idle enemies round it (up to maxTargetOf,
// found with its filter and sorter within its melee search range) into
// melee with itself. Enemies already fighting are left alone.
#include <cstdint>
#include <vector>

#include "abilities/built_search.h"
#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"
#include "abilities/spell.h"

namespace Varnok::Combat::Abilities {

class Taunt : public AutoSpell {
  VARNOK_OBJECT(Taunt, AutoSpell)
 public:
  Taunt();
  ~Taunt() override;

  int32_t maxTargetOf = 1;  // at least 1
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Utils::SorterExpression> targetSorter;

  bool CanCast() override;
  void Cast() override;

  int GetCount() const { return count_; }
  Engine::LoadProblem CheckLoaded() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maxTargetOf", maxTargetOf);
    v("targetFilter", targetFilter);
    v("targetSorter", targetSorter);
  }

 protected:
  void Awake() override;

 private:
  Utils::BuiltSearch search_;
  int count_ = 0;
  std::vector<Engine::Ref<Unit>> targets_;
};

}  // namespace Varnok::Combat::Abilities
