/*
 * Flies a projectile along a fixed flat direction, computing its distance from basePosition anew
 * on each step instead of adding up movement. OnActivate fixes the line and its range of
 * distances. Step turns elapsedTime into a distance through Ease, moves there and calls
 * CreateEffects once effectRange has been covered since the last search.
 */
#include "effects/linear_trajectory.h"

#include <cmath>
#include <limits>

#include "abilities/search_utils.h"
#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Trajectories {

VARNOK_DEFINE_TYPE(LinearTrajectory)

using Engine::Quaternion;
using Engine::Vector3;

LinearTrajectory::LinearTrajectory() = default;
LinearTrajectory::~LinearTrajectory() = default;

void LinearTrajectory::Awake() {
  Trajectory::Awake();
  // A filter that fails to build stops the hits, while the effect still fires at the search
  // points.
  filterBroken_ = !BuildFilter(targetFilter.Get(), filter_);
  targets.reserve(16);
  found_.reserve(Utils::SearchUtils::kMaxResults);
}

float LinearTrajectory::Ease(float t, float b, float c, float d) const {
  if (d <= 0.0f) return b + c;
  if (easing) {
    float u = t / d - 1.0f;
    // Half of the time gives u = -0.5 and sqrt(0.75), about 0.87 of the way; fmax keeps a negative
    // value out of sqrt.
    return b + c * std::sqrt(std::fmax(0.0f, 1.0f - u * u));
  }
  return b + c * t / d;
}

void LinearTrajectory::OnActivate() {
  Vector3 p = GetPosition();
  basePosition = maintainHeight ? p : Vector3(p.x, 0.0f, p.z);
  if (Unit* target = targetUnit.Get()) {
    if (!startFromSource || !PredictTargetLocation()) targetLocation = target->GetTransform().GetPosition();
  }
  Vector3 flat = {targetLocation->x - basePosition.x, 0.0f, targetLocation->z - basePosition.z};
  direction = flat.Normalized();
  if (deviation != 0.0f) direction = Quaternion::AngleAxis(deviation, Vector3::Up()) * direction;
  if (lockRotation) FaceCamera(direction);
  float h = flat.Magnitude();
  if (startFromSource) {
    minDistance = 0.0f;
    actualMaxDistance = std::fmax(maxDistance, h);
  } else {
    // The flight begins at the target's distance and maxDistance is added to it: 4 away with
    // maxDistance 10 runs from 4 to 14.
    minDistance = h;
    actualMaxDistance = maxDistance;
  }
  distance = minDistance;
  // Infinity puts the first step past effectRange, so a search happens at the start.
  lastEffectDistance = std::numeric_limits<float>::infinity();
  elapsedTime = 0.0f;
  isHalfWay = false;
  targets.clear();
}

void LinearTrajectory::Step(float dt) {
  if (!sourceUnit.Get() || Reached(elapsedTime, duration)) {
    Finish();
    return;
  }
  if (!boomerang) {
    distance = Ease(elapsedTime, minDistance, actualMaxDistance, duration);
  } else {
    float half = duration * 0.5f;
    if (!Reached(elapsedTime, half)) {
      distance = Ease(elapsedTime, minDistance, actualMaxDistance, half);
    } else {
      // Time runs backwards here: with a duration of 2, second 1.5 gives the same distance as
      // second 0.5.
      distance = Ease(duration - elapsedTime, minDistance, actualMaxDistance, half);
      if (!isHalfWay) {
        // The turn: one more search, then everyone can be hit again.
        CreateEffects();
        targets.clear();
        isHalfWay = true;
      }
    }
  }
  SetPosition(basePosition + direction * distance);
  if (std::fabs(distance - lastEffectDistance) >= effectRange) CreateEffects();
  elapsedTime += dt;
}

void LinearTrajectory::CreateEffects() {
  Vector3 here = GetPosition();
  Effects::LocationEffect::Create(effect.Get(), sourceUnit.Get(), here);
  if (!filterBroken_) HitNewUnits(here, effectRange, maxTargets, filter_.get(), targets, found_);
  lastEffectDistance = distance;
}

}  // namespace Varnok::Combat::Trajectories
