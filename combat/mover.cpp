/*
 * Moves a unit towards its target or, without one, along its way points. Each FixedUpdate first
 * gives way to a blocking action, then reads the body's position, then picks target or path. Both
 * branches end in MoveStep, which limits the step by move speed, and StartWalking and StopWalking
 * keep animation and isMoving_ together. A target interrupts the path without clearing it, so
 * walking resumes from nextWayPoint once the target is gone. currentPosition_ is a cached position
 * that the distance checks and steps rely on, so it must be refreshed before they run.
 */
#include "combat/mover.h"

#include <cmath>

#include "combat/actor.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/physics/kinematic_body.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Components {

VARNOK_DEFINE_TYPE(Mover)

using Engine::Vector3;

namespace {
const std::string kWalk = "walk";
const std::string kIdle = "idle";
}  // namespace

void Mover::Awake() {
  unit_ = GetComponent<Unit>();
  rigidBody_ = GetComponent<Engine::KinematicBody>();
  currentPosition_ = GetBodyPosition();
}

void Mover::OnEnable() {
  isMoving_ = false;
  lastTrackTime_ = kNever;
}

Vector3 Mover::GetBodyPosition() const {
  if (Engine::KinematicBody* body = rigidBody_.Get()) return body->GetPosition();
  return GetTransform().GetPosition();
}

void Mover::SetBodyPosition(Vector3 pos) {
  if (Engine::KinematicBody* body = rigidBody_.Get()) {
    body->SetPosition(pos);
  } else {
    GetTransform().SetPosition(pos);
  }
  // Keeps the cache equal to what was just written, whichever of body or transform took it.
  currentPosition_ = pos;
}

Vector3 Mover::GetWayPoint(int i) const {
  if (wayPoints.empty()) return GetBodyPosition();
  int last = static_cast<int>(wayPoints.size()) - 1;
  // Out-of-range indices go to the nearest end: with 3 points, -1 gives point 0 and 7 gives point
  // 2. The point's second coordinate becomes z.
  int k = i < 0 ? 0 : (i > last ? last : i);
  const Engine::Vector2& p = wayPoints[static_cast<size_t>(k)];
  return {p.x, WayPointHeight(), p.y};
}

Vector3 Mover::GetTargetPosition(bool forceUpdate) {
  Engine::Transform* t = target.Get();
  double now = Engine::Time::GameTime();
  // Between samples the last known position is used, so a moving target is followed in intervals
  // unless forceUpdate is set.
  if (t && (forceUpdate || IntervalElapsed(now, lastTrackTime_, trackInterval))) {
    lastTrackTime_ = now;
    targetPosition_ = t->GetPosition();
  }
  float side;
  if (currentPosition_->x < targetPosition_->x) {
    side = -1.0f;
  } else if (currentPosition_->x > targetPosition_->x) {
    side = 1.0f;
  } else {
    // Two fighters on the same x take opposite sides by their node identities.
    side = t && GetTransform().GetInstanceID() < t->GetInstanceID() ? -1.0f : 1.0f;
  }
  // The goal lies on the mover's own side of the target: from x 2 towards x 10 with targetOffset.x
  // 1 it is x 9, from x 15 it is x 11.
  return {targetPosition_->x + side * targetOffset.x, targetPosition_->y, targetPosition_->z};
}

bool Mover::IsPositionNear(Vector3 pos) const {
  // The two axes have different tolerances, kStopDistance along x and targetOffset.y along z;
  // height is ignored.
  return std::fabs(currentPosition_->x - pos.x) < kStopDistance && std::fabs(currentPosition_->z - pos.z) < targetOffset.y;
}

bool Mover::IsNearTarget() {
  if (!target.Get()) return false;
  currentPosition_ = GetBodyPosition();
  return IsPositionNear(GetTargetPosition(true));
}

void Mover::StoreWayPoints() {
  // There is one stored path, so storing again replaces the earlier copy.
  originWayPoints_ = wayPoints;
  originNextWayPoint_ = nextWayPoint;
  isUsingOriginWayPoints_ = true;
}

void Mover::RestoreWayPoints() {
  wayPoints = originWayPoints_;
  nextWayPoint = originNextWayPoint_;
  isUsingOriginWayPoints_ = false;
}

void Mover::SetWayPoints(std::span<const Engine::Vector2> points, int next) {
  wayPoints.assign(points.begin(), points.end());
  nextWayPoint = next;
  isFinished_ = false;
}

void Mover::SetPositionNear(Vector3 pos) {
  float r = Engine::Random::Engine().Range(-1.0f, 1.0f);
  // Spreads arriving units along z but inside the tolerance of IsPositionNear: if targetOffset.y
  // is 0.5 and kStopDistance 0.1, the shift is at most 0.4.
  SetBodyPosition({pos.x, pos.y, pos.z + (targetOffset.y - kStopDistance) * r});
}

void Mover::MoveStep(Vector3 goal) {
  const Unit* u = unit_.Get();
  float maxStep = (u ? u->GetMoveSpeed() : 0.0f) * Engine::Time::DeltaTime();
  Vector3 d = goal - currentPosition_;
  float distance = d.Magnitude();
  // Landing exactly on the goal avoids overshooting, and the zero test keeps the division below
  // from dividing by 0. With speed 3 and a step of 0.1 seconds, a goal 1.2 away is approached by
  // 0.3, a quarter of d.
  if (distance <= maxStep || distance == 0.0f) {
    SetBodyPosition(goal);
  } else {
    SetBodyPosition(currentPosition_.Get() + d * (maxStep / distance));
  }
}

void Mover::PlayAnimation(const std::string& action) {
  if (Unit* u = unit_.Get())
    if (Actor* actor = u->GetActor()) actor->Play(action, true);
}

void Mover::StartWalking() {
  PlayAnimation(moveAnimation.empty() ? kWalk : moveAnimation);
  isMoving_ = true;
  isFinished_ = false;
}

void Mover::StopWalking() {
  PlayAnimation(kIdle);
  isMoving_ = false;
}

void Mover::FixedUpdate() {
  Unit* u = unit_.Get();
  Actor* actor = u ? u->GetActor() : nullptr;
  if (actor && actor->IsBlocking()) {
    // No idle animation here, which would replace the blocking action; with isMoving_ cleared,
    // StartWalking plays the walk again afterwards.
    isMoving_ = false;
    return;
  }
  currentPosition_ = GetBodyPosition();

  Engine::Transform* t = target.Get();
  // A unit that is its own target stands still and leaves its path alone.
  if (t == &GetTransform()) {
    if (isMoving_) StopWalking();
    return;
  }
  if (t) {
    Vector3 goal = GetTargetPosition(false);
    if (IsPositionNear(goal)) {
      // Only on arrival: without this test a standing unit would get a new random z at every step.
      if (isMoving_) {
        SetPositionNear(goal);
        StopWalking();
      }
      return;
    }
    if (!isMoving_) {
      StartWalking();
      // Keep the path resumable from a valid index after the fight.
      int last = static_cast<int>(wayPoints.size()) - 1;
      // A finished path of 4 points has index 4, which becomes 3, so the unit walks back to the
      // last point after the fight.
      nextWayPoint = last < 0 ? 0 : (nextWayPoint < 0 ? 0 : (nextWayPoint > last ? last : nextWayPoint.Get()));
    }
    if (actor) actor->LookAt(goal);
    MoveStep(goal);
    return;
  }

  int i = nextWayPoint;
  if (!IsValidIndex(i)) {
    if (isMoving_) StopWalking();
    if (!isFinished_) {
      // Set before the event, which is raised once until SetWayPoints or StartWalking clears the
      // flag.
      isFinished_ = true;
      FinishedEvent.Raise(u);
    }
    return;
  }
  Vector3 point = GetWayPoint(i);
  if (Vector3::Distance(currentPosition_, point) < kStopDistance) {
    nextWayPoint = inverse ? i - 1 : i + 1;
    // Past either end of the path the unit stops here for this step; the next one finds the index
    // invalid, plays idle and raises FinishedEvent.
    if (!IsValidIndex(nextWayPoint)) return;
    point = GetWayPoint(nextWayPoint);
  }
  if (!isMoving_) StartWalking();
  if (actor) actor->LookAt(point);
  MoveStep(point);
}


void Mover::HashState(Engine::StateHasher& h) const {
  h.Add(currentPosition_, targetPosition_, wayPoints, nextWayPoint, target, originNextWayPoint_);
  h.Add(inverse, isMoving_, isFinished_, isUsingOriginWayPoints_, lastTrackTime_);
}

}  // namespace Varnok::Combat::Components
