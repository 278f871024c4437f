/*
 * Steers a projectile by adding to its launch velocity a pull toward the target that grows as time
 * runs out. OnActivate fixes v0 and starts the clock; each Step moves first, then either arrives
 * or sets the velocity for the next step.
 */
#include "effects/gravitational_trajectory.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(GravitationalTrajectory)

using Engine::Quaternion;
using Engine::Vector3;

// The angles turn the frame's up vector, not the aim: with all three at 0, a level shot starts
// straight up.
Vector3 GravitationalTrajectory::LaunchVelocity(Vector3 from, Vector3 to) const {
  Vector3 d = (to - from).Normalized();
  Vector3 side = Vector3::Cross(d, Vector3(0, -1, 0)).Normalized();
  Vector3 up = Vector3::Cross(d, side).Normalized();
  Vector3 v = Quaternion::AngleAxis(pitchDegree, side) * up * initialSpeed;
  v = Quaternion::AngleAxis(rollDegree, d) * v;
  return Quaternion::AngleAxis(yawDegree, up) * v;
}

void GravitationalTrajectory::OnActivate() {
  if (Unit* target = targetUnit.Get()) {
    SubscribeTargetDeath();
    targetLocation = target->GetTransform().GetPosition();
  }
  v0 = LaunchVelocity(GetPosition(), targetLocation);
  velocity = v0;
  remainingTime = travelTime;
  if (lockRotation) FaceCamera(velocity);
}

void GravitationalTrajectory::Step(float dt) {
  Vector3 p = GetPosition() + velocity * dt;
  SetPosition(p);
  if (lockRotation) FaceCamera(velocity);
  remainingTime -= dt;
  Vector3 delta = targetLocation - p;
  if (TimeUp(remainingTime)) {
    Arrive();
    return;
  }
  // Once the target is gone, its last known position stays the goal.
  if (Unit* target = targetUnit.Get()) targetLocation = target->GetTransform().GetPosition();
  // With gConstant 2, travelTime 1 and 0.25 left, delta is weighted by 2 * 0.75 / 0.25 = 6.
  velocity = v0 + delta * (gConstant * (travelTime - remainingTime) / remainingTime);
}

}  // namespace Varnok::Combat::Trajectories
