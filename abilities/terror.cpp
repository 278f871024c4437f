/*
 * Turns a unit around on its path while the buff lasts and sets it walking forward again
 * afterwards. Both hooks shift the mover's waypoint index by one, so the unit heads for the
 * waypoint on the side it now faces.
 */
#include "abilities/terror.h"

#include <algorithm>

#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Terror)

void Terror::OnApply(Unit*) {
  Unit* u = unit.Get();
  if (!u) return;
  if (Components::Melee* melee = u->GetMelee()) melee->ReleaseAll();
  if (Components::Mover* mover = u->GetMover()) {
    mover->inverse = true;
    // A unit between waypoints 2 and 3 has index 3 and must now head for 2; index 0 stays 0.
    mover->nextWayPoint = std::max(mover->nextWayPoint - 1, 0);
  }
}

void Terror::OnRemove() {
  Unit* u = unit.Get();
  Components::Mover* mover = u ? u->GetMover() : nullptr;
  if (!mover) return;
  mover->inverse = false;
  int last = static_cast<int>(mover->wayPoints.size()) - 1;
  // An empty path keeps index 0 rather than pointing before its start.
  mover->nextWayPoint = std::max(std::min(mover->nextWayPoint + 1, last), 0);
}

}  // namespace Varnok::Combat::Buffs
