/*
 * Moves the projectile in a straight line towards a point that follows the target on each step and
 * stays where it was once the target is gone.
 */
#include "effects/straight_trajectory.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(StraightTrajectory)

using Engine::Vector3;

void StraightTrajectory::OnActivate() {
  if (Unit* target = targetUnit.Get()) {
    SubscribeTargetDeath();
    targetLocation = target->GetTransform().GetPosition();
  }
  if (lockRotation) FaceCamera(targetLocation - GetPosition());
}

void StraightTrajectory::Step(float dt) {
  if (Unit* target = targetUnit.Get()) targetLocation = target->GetTransform().GetPosition();
  Vector3 p = Vector3::MoveTowards(GetPosition(), targetLocation, speed * dt);
  SetPosition(p);
  // A squared distance of 1e-10 means within 1e-5 of the target; Arrive ends the flight, so no
  // turning follows it.
  if ((targetLocation - p).SqrMagnitude() < 1e-10f) {
    Arrive();
    return;
  }
  if (lockRotation) FaceCamera(targetLocation - p);
}

}  // namespace Varnok::Combat::Trajectories
