#pragma once
// The filter and sorter of one search, built once from their expressions.
// A build that fails leaves both empty and the search broken: its owner then
// finds nobody, never "everybody".
#include <memory>
#include <string>

#include "abilities/unit_filters.h"
#include "abilities/unit_sorters.h"

namespace Varnok::Combat::Utils {

class FilterExpression;
class SorterExpression;

struct BuiltSearch {
  std::unique_ptr<UnitFilter> filter;
  std::unique_ptr<UnitSorter> sorter;
  bool broken = false;

  // Either expression may be null. Returns the error text, empty on success.
  std::string Build(const FilterExpression* filterExpression, const SorterExpression* sorterExpression);
};

}  // namespace Varnok::Combat::Utils
