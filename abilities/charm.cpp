/*
 * Switches a unit to another team and later undoes it from values saved on application. The
 * charmed flag tells whether there is anything to undo. An invalid team throws before the flag is
 * set, so OnRemove then restores nothing.
 */
#include "abilities/charm.h"

#include <fmt/format.h>

#include <stdexcept>

#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(Charm)

void Charm::OnApply(Unit*) {
  charmed_ = false;
  Unit* u = unit.Get();
  if (!u) return;
  if (!TeamLayers::HasLayer(team))
    throw std::invalid_argument(fmt::format("Charm '{}': team must be ALLY, ENEMY or NEUTRAL, not {}",
                                            GetSceneObject()->GetName(), static_cast<int>(team)));
  oldTeam = u->GetTeam();
  u->SetTeam(team);
  charmed_ = true;
  Components::Melee* melee = u->GetMelee();
  // Remembered so that removal leaves alone a melee that had no state saved; hadMover_ does the
  // same for the route.
  hadMelee_ = melee != nullptr;
  if (melee) {
    oldMeleeState = melee->IsEnabled();
    melee->SetEnabled(true);
    melee->ReleaseAll();
  }
  Components::Mover* mover = u->GetMover();
  hadMover_ = mover != nullptr;
  if (mover) {
    mover->StoreWayPoints();
    Engine::Vector3 p = u->GetTransform().GetPosition();
    mover->wayPoints.assign(1, p.XZ());
    mover->nextWayPoint = 0;
  }
}

void Charm::OnRemove() {
  Unit* u = unit.Get();
  if (!u || !charmed_) return;
  charmed_ = false;
  u->SetTeam(oldTeam);
  if (Components::Melee* melee = u->GetMelee(); melee && hadMelee_) {
    melee->SetEnabled(oldMeleeState);
    // Released once more because the units it fought while charmed may belong to its own side
    // again.
    melee->ReleaseAll();
  }
  if (Components::Mover* mover = u->GetMover(); mover && hadMover_) mover->RestoreWayPoints();
}

}  // namespace Varnok::Combat::Buffs
