/*
 * Steers a projectile through up to three stages, each with its own remainingTime. OnActivate must
 * settle targetLocation before SolvePath picks the circle and both tangent points; without a
 * tangent the flight is LineOut alone. Step moves, counts the time down and, when a stage ends,
 * snaps to the joining point and sets up the next one, or calls Arrive after the last.
 */
#include "effects/missile_trajectory.h"

#include <cmath>

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/random.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/core/portable_math.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(MissileTrajectory)

using Engine::Vector3;

bool MissileTrajectory::GetTangentPoint(float dx, float dy, bool ccw, float& angle, Vector3& offset) const {
  float r = circleRadius;
  float d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0f || r >= d) {
    angle = 0.0f;
    offset = {};
    return false;
  }
  // alpha is the angle, seen from the point, between the centre and the tangent. With dx 5, dy 0,
  // radius 3 and ccw false, the angle is about 216.9 degrees and the offset (-1.8, -2.4), so the
  // line touches at (3.2, -2.4) from the point.
  float alpha = Engine::PortableMath::Asin(r / d);
  float beta = Engine::PortableMath::Atan2(dy, dx);
  angle = ccw ? -(alpha + beta) : alpha - beta + Engine::FloatMath::PI;
  offset = {r * Engine::PortableMath::Sin(angle), r * Engine::PortableMath::Cos(angle), 0.0f};
  return true;
}

void MissileTrajectory::SolvePath() {
  Vector3 p = GetPosition();
  Vector3 t = targetLocation;
  bool rightward = p.x < t.x;
  auto& random = Engine::Random::Engine();
  float ox = random.Range(circleOffsetMin.x, circleOffsetMax.x);
  if (!rightward) ox = -ox;
  float oy = random.Range(circleOffsetMin.y, circleOffsetMax.y);
  circleCenter = {p.x + ox, p.y + oy, p.z};
  Vector3 qIn, qOut;
  if (!GetTangentPoint(ox, oy, !rightward, angleIn, qIn)) {
    stage = Stage::LineOut;
    return;
  }
  Vector3 c = circleCenter;
  if (!GetTangentPoint(c.x - t.x, (c.y - t.y) + (c.z - t.z) * kSin45, rightward, angleOut, qOut)) {
    stage = Stage::LineOut;
    return;
  }
  // c keeps the unstretched centre for the next two lines. The arc in Step uses the same kSqrt2
  // stretch, so it begins at pointIn and ends at pointOut.
  circleCenter.y = c.y * kSqrt2;
  pointIn = {c.x + qIn.x, (c.y + qIn.y) * kSqrt2, c.z};
  pointOut = {c.x + qOut.x, (c.y + qOut.y) * kSqrt2, c.z};
  // The sign follows the way from angleIn to angleOut, so the arc's time in Step does not come out
  // negative.
  angleSpeed = angleOut > angleIn ? speed / circleRadius : -speed / circleRadius;
  stage = Stage::LineIn;
}

void MissileTrajectory::OnActivate() {
  if (Unit* target = targetUnit.Get()) {
    SubscribeTargetDeath();
    if (isHoming || !PredictTargetLocation()) targetLocation = target->GetTransform().GetPosition();
  }
  SolvePath();
  Vector3 aim = stage == Stage::LineIn ? pointIn : targetLocation.Get();
  Vector3 d = aim - GetPosition();
  velocity = d.Normalized() * speed;
  remainingTime = speed > 0.0f ? d.Magnitude() / speed : 0.0f;
  if (lockRotation) FaceCamera(velocity);
}

void MissileTrajectory::Step(float dt) {
  float r = circleRadius;
  if (stage == Stage::Arc) {
    Vector3 old = GetPosition();
    float theta = angleOut - angleSpeed * remainingTime;
    Vector3 p = {circleCenter.x + r * Engine::PortableMath::Sin(theta), circleCenter.y + r * Engine::PortableMath::Cos(theta) * kSqrt2, circleCenter.z};
    SetPosition(p);
    velocity = p - old;
  } else {
    SetPosition(GetPosition() + velocity * dt);
  }
  remainingTime -= dt;
  if (TimeUp(remainingTime)) {
    switch (stage) {
      case Stage::LineOut:
        Arrive();
        return;
      case Stage::LineIn:
        remainingTime = (angleOut - angleIn) / angleSpeed;
        stage = Stage::Arc;
        SetPosition(pointIn);
        break;
      case Stage::Arc: {
        Vector3 d = targetLocation - pointOut;
        if (d.y > 1000.0f) d.y = 0.0f;
        float planar = d.z * kSin45 + d.y;
        remainingTime = speed > 0.0f ? std::sqrt(d.x * d.x + planar * planar) / speed : 0.0f;
        float m = d.Magnitude();
        // The time comes from the length in the tilted frame, the velocity from the full 3-D
        // offset: 10 along z at speed 10 takes about 0.71 seconds and moves at about 14.1 units
        // per second.
        velocity = m > 1e-5f && remainingTime > 0.0f ? d * (1.0f / remainingTime) : Vector3();
        stage = Stage::LineOut;
        SetPosition(pointOut);
        break;
      }
    }
  }
  if (stage == Stage::LineOut && isHoming && remainingTime > 0.0f)
    if (Unit* target = targetUnit.Get()) {
      targetLocation = target->GetTransform().GetPosition();
      // The arrival time stays as it was, so a target running away makes the missile faster rather
      // than later.
      velocity = (targetLocation - GetPosition()) / remainingTime;
    }
  if (lockRotation) FaceCamera(velocity);
}

}  // namespace Varnok::Combat::Trajectories
