/*
 * Moves a projectile round a ground-level circle whose radius is the flat distance to the target
 * at activation. OnActivate works out the start angle and how long effectRange of travel takes.
 * Step places the projectile from the angle, searches when that interval has run out and then
 * turns the angle on. Both centre and radius stay fixed, so later movement of the target does not
 * change the orbit.
 */
#include "effects/orbital_trajectory.h"

#include <cmath>
#include <limits>

#include "abilities/search_utils.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/core/portable_math.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(OrbitalTrajectory)

using Engine::Quaternion;
using Engine::Vector3;
namespace FloatMath = Engine::FloatMath;

OrbitalTrajectory::OrbitalTrajectory() = default;
OrbitalTrajectory::~OrbitalTrajectory() = default;

void OrbitalTrajectory::Awake() {
  Trajectory::Awake();
  filterBroken_ = !BuildFilter(targetFilter.Get(), filter_);
  targets.reserve(16);
  found_.reserve(Utils::SearchUtils::kMaxResults);
}

void OrbitalTrajectory::OnActivate() {
  Vector3 p = GetPosition();
  basePosition = {p.x, 0.0f, p.z};
  if (Unit* target = targetUnit.Get()) targetLocation = target->GetTransform().GetPosition();
  float dx = targetLocation->x - basePosition.x;
  float dz = targetLocation->z - basePosition.z;
  radius = std::sqrt(dx * dx + dz * dz);
  // The turn about the up axis that takes +x toward the target (a positive
  // turn takes +x toward -z), then half a turn more.
  float yaw = radius > 1e-5f ? Engine::PortableMath::Atan2(-dz, dx) * FloatMath::Rad2Deg : 0.0f;
  if (yaw < 0.0f) yaw += 360.0f;
  // A target toward +z gives a yaw of 270 and a start angle of 450, which equals 90 and lies
  // toward -z.
  angle = yaw + 180.0f;
  if (lockRotation) FaceCamera(Quaternion::AngleAxis(angle, Vector3::Up()) * Vector3(0, 0, -1));
  // The time to travel effectRange along the orbit, whichever way it turns.
  float speedAlong = radius * angularSpeed * FloatMath::Deg2Rad;
  // Radius 5 at 90 degrees per second covers about 7.85 units a second, so an effectRange of 2 is
  // searched about every 0.25 seconds. An orbit without movement gets infinity and keeps to its
  // first search.
  interval = speedAlong != 0.0f ? effectRange / std::fabs(speedAlong) : std::numeric_limits<float>::infinity();
  remainingTime = 0.0f;
  elapsedTime = 0.0f;
  targets.clear();
}

void OrbitalTrajectory::Step(float dt) {
  if (!sourceUnit.Get() || Reached(elapsedTime, duration)) {
    Finish();
    return;
  }
  Quaternion r = Quaternion::AngleAxis(angle, Vector3::Up());
  Vector3 here = basePosition + r * Vector3(1, 0, 0) * radius;
  SetPosition(here);
  remainingTime -= dt;
  if (TimeUp(remainingTime)) {
    Effects::LocationEffect::Create(effect.Get(), sourceUnit.Get(), here);
    if (!filterBroken_) HitNewUnits(here, effectRange, maxTargets, filter_.get(), targets, found_);
    remainingTime = interval;
  }
  // Turned after the move, so the first step stands at the start angle.
  angle += angularSpeed * dt;
  elapsedTime += dt;
  if (lockRotation) FaceCamera(r * Vector3(0, 0, -1));
}

}  // namespace Varnok::Combat::Trajectories
