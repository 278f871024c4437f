/*
 * Solves a ballistic launch in OnActivate and then integrates it step by step. Landing depends on
 * remainingTime, not on touching the target or the ground, so whatever changes the course must
 * keep that time in agreement with targetLocation. Homing in Step bends the horizontal speed to
 * fit the time left, while OnTargetDied works out a new time and landing point together.
 */
#include "effects/parabolic_trajectory.h"

#include <cmath>

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/core/portable_math.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(ParabolicTrajectory)

using Engine::Vector3;

bool ParabolicTrajectory::Solve(Vector3 from, Vector3 to, Vector3& outVelocity, float& outTime) const {
  Vector3 d = to - from;
  float g = gravity;
  if (height > 0.0f) {
    float vy = std::sqrt(2.0f * g * height);
    // With gravity 10 and height 5, vy is 10. A target level with the launch gives 2 seconds for
    // bigAngle and 0 otherwise; one more than 5 above makes disc negative and has no solution.
    float disc = vy * vy - 2.0f * g * d.y;
    if (!(disc >= 0.0f)) return false;
    float t = (bigAngle ? vy + std::sqrt(disc) : vy - std::sqrt(disc)) / g;
    if (!std::isfinite(t)) return false;  // no gravity
    // The low solution for a target at or below the launch point has no
    // time left: the shell lands on its first step.
    float inv = t != 0.0f ? 1.0f / t : 0.0f;
    outVelocity = {d.x * inv, vy, d.z * inv};
    outTime = t;
    return true;
  }
  float v = speed;
  float a = std::sqrt(d.x * d.x + d.z * d.z);
  // Straight up or down there is no horizontal distance, and c, the divisor below, would be zero.
  if (a == 0.0f) return false;
  float b = a * v * v;
  float c = a * a * g;
  // Gravity 10, speed 10 and a level target 10 away give disc 0, an angle of 45 degrees and about
  // 1.41 seconds.
  float disc = b * b - c * (c + 2.0f * d.y * v * v);
  if (!(disc >= 0.0f)) return false;
  float theta = Engine::PortableMath::Atan((bigAngle ? b + std::sqrt(disc) : b - std::sqrt(disc)) / c);
  float t = a / (v * Engine::PortableMath::Cos(theta));
  if (!(t > 0.0f) || !std::isfinite(t)) return false;
  outVelocity = {d.x / t, v * Engine::PortableMath::Sin(theta), d.z / t};
  outTime = t;
  return true;
}

void ParabolicTrajectory::OnActivate() {
  if (Unit* target = targetUnit.Get()) {
    SubscribeTargetDeath();
    if (isHoming || !PredictTargetLocation()) targetLocation = target->GetTransform().GetPosition();
  }
  if (!Solve(GetPosition(), targetLocation, velocity, remainingTime)) {
    Finish();
    return;
  }
  if (lockRotation) FaceCamera(velocity);
}

void ParabolicTrajectory::Step(float dt) {
  Vector3 p = GetPosition() + velocity * dt;
  SetPosition(p);
  remainingTime -= dt;
  if (TimeUp(remainingTime)) {
    Arrive();
    return;
  }
  velocity.y -= gravity * dt;
  if (Unit* target = isHoming ? targetUnit.Get() : nullptr) {
    targetLocation = target->GetTransform().GetPosition();
    velocity.x = (targetLocation->x - p.x) / remainingTime;
    velocity.z = (targetLocation->z - p.z) / remainingTime;
  }
  if (lockRotation) FaceCamera(velocity);
}

void ParabolicTrajectory::OnTargetDied() {
  if (targetLocation->y > 0.0f) {
    // Re-aim at the ground under the rest of the flight.
    Vector3 p = GetPosition();
    float g = gravity;
    // The later moment at which the height reaches 0: from height 15, rising at 10 under gravity
    // 10, it takes 3 seconds.
    float t = (velocity.y + std::sqrt(std::fmax(0.0f, velocity.y * velocity.y + 2.0f * g * p.y))) / g;
    if (t > 0.0f && std::isfinite(t)) {  // no gravity: keep the old aim
      remainingTime = t;
      targetLocation = {p.x + velocity.x * t, 0.0f, p.z + velocity.z * t};
    }
  }
  Trajectory::OnTargetDied();
}

}  // namespace Varnok::Combat::Trajectories
