#pragma once
// MissileTrajectory: a straight leg to a randomly placed circle, an arc along
// it and a straight leg to the target, worked out in a tilted 2-D frame
// (X = world x, Y = world y + world z * sin 45). A start or target inside the
// circle flies the last leg only.
#include <cstdint>

#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class MissileTrajectory : public Trajectory {
  VARNOK_OBJECT(MissileTrajectory, Trajectory)
 public:
  static constexpr float kSin45 = 0.70710677f;
  static constexpr float kSqrt2 = 1.4142135f;
  enum class Stage : int32_t { LineIn = 0, Arc = 1, LineOut = 2 };

  float speed = 0;
  float circleRadius = 0;
  Engine::Vector2 circleOffsetMin;
  Engine::Vector2 circleOffsetMax;
  int32_t maxTargets = 0;  // configuration the flight does not use
  bool isHoming = false;
  bool lockRotation = false;

  Engine::Vector3 velocity;
  float remainingTime = 0;
  Engine::Vector3 circleCenter;
  Engine::Vector3 pointIn;
  float angleIn = 0;
  Engine::Vector3 pointOut;
  float angleOut = 0;
  Stage stage = Stage::LineOut;
  float angleSpeed = 0;

  // The tangent from an outside point to the circle, (dx, dy) being the
  // vector from the point to the centre: the angle and the offset of the
  // touching point from the centre. False when the point is inside.
  bool GetTangentPoint(float dx, float dy, bool ccw, float& angle, Engine::Vector3& offset) const;
  // The legs from the current position to targetLocation.
  void SolvePath();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("speed", speed);
    v("circleRadius", circleRadius);
    v("circleOffsetMin", circleOffsetMin);
    v("circleOffsetMax", circleOffsetMax);
    v("maxTargets", maxTargets);
    v("isHoming", isHoming);
    v("lockRotation", lockRotation);
  }

 protected:
  void OnActivate() override;
  void Step(float dt) override;
};

}  // namespace Varnok::Combat::Trajectories
