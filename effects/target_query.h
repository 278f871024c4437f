#pragma once
// Helpers of the searching effects.
//   TargetQuery: a filter and a sorter built once from their expressions on
//   first use and kept for every later search; one that cannot be built is
//   reported once and the effect then finds nobody (never "everybody").
//   FoundUnits: a private copy of the search results for one firing, taken
//   before any effect fires (an effect may search again). The copies are
//   kept per nesting depth, so steady firing allocates nothing.
#include <memory>
#include <vector>

#include "abilities/built_search.h"
#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::Combat::Effects {

class FoundUnits {
 public:
  FoundUnits();
  ~FoundUnits();
  FoundUnits(const FoundUnits&) = delete;
  FoundUnits& operator=(const FoundUnits&) = delete;

  size_t size() const { return list_->size(); }
  // Null when the unit was destroyed since the search.
  Unit* operator[](size_t i) const { return (*list_)[i].Get(); }
  void Clear() { list_->clear(); }
  void Add(Unit* u);

 private:
  std::vector<Engine::Ref<Unit>>* list_;
};

class TargetQuery {
 public:
  TargetQuery();
  ~TargetQuery();

  // Builds on the first call; false when the expressions could not be built.
  bool Ready(const Utils::FilterExpression* filter, const Utils::SorterExpression* sorter,
             const Engine::SceneObject* context);
  // SearchUtils::FindInRange with this query, copied into `out`.
  int Find(Unit* source, Engine::Vector3 pos, float range, int limit, FoundUnits& out);

 private:
  Utils::BuiltSearch search_;
  bool built_ = false;
};

}  // namespace Varnok::Combat::Effects
