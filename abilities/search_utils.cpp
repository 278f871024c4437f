#include "abilities/search_utils.h"

#include "combat/unit.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Utils {

int SearchUtils::FindInRange(Unit* source, Engine::Vector3 pos, float range, int limit, const Filter<Unit>* filter,
                             Sorter<Unit>* sorter) {
  int32_t mask = filter ? filter->GetLayerMask(source) : -1;
  int n = Engine::Physics::OverlapSphere(pos, range, mask, colliders_);
  if (n <= 0) return 0;
  if (n > kMaxResults) n = kMaxResults;

  int count = 0;
  for (int i = 0; i < n && count < kMaxResults; ++i) {
    Engine::Collider* c = colliders_[static_cast<size_t>(i)];
    if (!c) continue;
    Unit* unit = c->GetSceneObject()->GetComponent<Unit>();
    if (!unit) continue;
    if (filter && !filter->Evaluate(source, unit)) continue;
    results[static_cast<size_t>(count++)] = unit;
    // Without a sorter the first ones found are taken.
    if (!sorter && limit > 0 && count >= limit) return count;
  }
  if (count == 0) return 0;

  if (sorter) {
    sorter->Reset(source, pos);
    // Insertion sort: no allocation, and an inconsistent key (a unit losing its
    // Mover halfway) cannot make it run off the buffer.
    for (int i = 1; i < count; ++i) {
      Unit* u = results[static_cast<size_t>(i)];
      int j = i - 1;
      while (j >= 0 && sorter->Compare(u, results[static_cast<size_t>(j)]) < 0) {
        results[static_cast<size_t>(j + 1)] = results[static_cast<size_t>(j)];
        --j;
      }
      results[static_cast<size_t>(j + 1)] = u;
    }
  }
  return limit > 0 && limit < count ? limit : count;
}

}  // namespace Varnok::Combat::Utils
