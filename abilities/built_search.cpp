/*
 * Turns two optional expressions into a filter and a sorter, all or nothing: a standard exception
 * from either build drops both and comes back as its message instead of propagating.
 */
#include "abilities/built_search.h"

#include "abilities/filter_expression.h"
#include "abilities/sorter_expression.h"

namespace Varnok::Combat::Utils {

std::string BuiltSearch::Build(const FilterExpression* filterExpression, const SorterExpression* sorterExpression) {
  broken = false;
  try {
    filter = filterExpression ? filterExpression->Build() : nullptr;
    sorter = sorterExpression ? sorterExpression->Build() : nullptr;
  } catch (const std::exception& e) {
    broken = true;
    filter.reset();
    sorter.reset();
    return e.what();
  }
  return {};
}

}  // namespace Varnok::Combat::Utils
