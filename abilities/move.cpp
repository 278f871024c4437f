/*
 * Sends the unit along a navigation path to the target point. CanCast moves both ends onto the
 * mesh and leaves the path in path_; Cast turns that stored path into way points without computing
 * it again, so it relies on the CanCast before it.
 */
#include "abilities/move.h"

#include "abilities/navigation_areas.h"
#include "combat/actor.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/navigation/navigation.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(Move)

using Engine::Navigation;
using Engine::NavMeshHit;
using Engine::Vector3;

bool Move::CanCast() {
  if (!LocationSpell::CanCast()) return false;
  Unit* u = unit_.Get();
  areaMask_ = AreaMaskOf(*u);
  NavMeshHit to, from;
  if (!Navigation::SamplePosition(target, to, kNavigationError, areaMask_)) return false;
  if (!Navigation::SamplePosition(u->GetTransform().GetPosition(), from, kSourceTolerance, areaMask_)) return false;
  if (!Navigation::CalculatePath(from.position, to.position, areaMask_, path_)) return false;
  // Partial paths are refused, and the end is measured against the raw target, not the sampled
  // point.
  return path_.status == Engine::NavMeshPathStatus::PathComplete && path_.CornerCount() > 1 &&
         Vector3::Distance(path_.Corners().back(), target) < kNavigationError;
}

void Move::Cast() {
  LocationSpell::Cast();
  Unit* u = unit_.Get();
  if (!u) return;
  if (Components::Actor* actor = u->GetActor()) actor->Cancel();
  if (Components::Mover* mover = u->GetMover()) {
    wayPoints_.clear();
    const auto& corners = path_.Corners();
    // Corner 0 is where the path starts, so corners s, a, b give the way points a, b.
    for (size_t i = 1; i < corners.size(); ++i) wayPoints_.push_back(corners[i].XZ());
    mover->SetWayPoints(wayPoints_);
  }
  u->NotifyMove();
}

}  // namespace Varnok::Combat::Abilities
