/*
 * Holds a beam on its target and calls Impact at shrinking intervals. OnActivate resets the timers
 * and watches the target; a change of team is treated like its death, clearing targetUnit so that
 * the next Step finishes the beam.
 */
#include "effects/laser_trajectory.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(LaserTrajectory)

using Engine::Vector3;

void LaserTrajectory::OnActivate() {
  startPosition = GetPosition();
  interval = damageInterval;
  // Every beam hits in its first step, a reused copy as much as a new one.
  remainingTime = 0.0f;
  Unit* target = targetUnit.Get();
  if (target && target->GetHealth()) {
    SubscribeTargetDeath();
    target->TeamChangedEvent.Add(this, &LaserTrajectory::HandleTeamChanged);
    // Kept apart from targetUnit so that Unwatch removes the handler from the very unit it was
    // added to.
    watchedTeam_ = target;
  }
}

void LaserTrajectory::Unwatch() {
  UnsubscribeTargetDeath();
  if (Unit* u = watchedTeam_.Get()) u->TeamChangedEvent.Remove(this, &LaserTrajectory::HandleTeamChanged);
  watchedTeam_ = nullptr;
}

void LaserTrajectory::OnDeactivate() { Unwatch(); }

void LaserTrajectory::OnTargetDied() {
  Unwatch();
  targetUnit = nullptr;
}

void LaserTrajectory::HandleTeamChanged(Unit*) {
  if (IsFlying()) OnTargetDied();
}

void LaserTrajectory::Step(float dt) {
  Unit* target = targetUnit.Get();
  if (!sourceUnit.Get() || !target) {
    Finish();
    return;
  }
  targetLocation = target->GetTransform().GetPosition();
  if (updateSourcePosition) startPosition = GetSourcePosition();
  // Reaching maxDistance exactly already ends the beam, before any hit in this step.
  if (Vector3::Distance(startPosition, targetLocation) >= maxDistance) {
    Finish();
    return;
  }
  SetPosition(targetLocation);
  remainingTime -= dt;
  if (TimeUp(remainingTime)) {
    Impact(target);
    // The wait uses the interval before it shrinks: damageInterval 0.4 and dampingFactor 0.5 give
    // gaps of 0.4, 0.2, 0.1, 0.05 and then 0.05 again.
    remainingTime = interval;
    interval *= dampingFactor;
    if (interval < kMinDamageInterval) interval = kMinDamageInterval;
  }
}

}  // namespace Varnok::Combat::Trajectories
