#pragma once
// SearchUtils::FindInRange: the one target search. Units whose colliders
// overlap a sphere, narrowed by the filter's layer mask, kept when they pass
// the filter, ordered by the sorter chain. The results live in one shared
// buffer until the next search: a caller that may search again (fire
// effects, move units) while walking them copies what it needs first.
#include <array>

#include "abilities/filter.h"
#include "abilities/sorter.h"
#include "engine/core/math.h"

namespace Varnok::Engine {
class Collider;
}

namespace Varnok::Combat::Utils {

class SearchUtils {
 public:
  static constexpr int kMaxResults = 200;

  // The count of units found; they are the first `count` entries of results.
  // filter and sorter may be null; limit <= 0 means no limit.
  static int FindInRange(Unit* source, Engine::Vector3 pos, float range, int limit, const Filter<Unit>* filter,
                         Sorter<Unit>* sorter);

  static inline std::array<Unit*, kMaxResults> results{};

 private:
  static inline std::array<Engine::Collider*, kMaxResults> colliders_{};
};

}  // namespace Varnok::Combat::Utils
