#pragma once
// GravitationalTrajectory: a seeker launched in a configured direction
// (pitch, roll and yaw about its own aim frame) that bends toward the target
// and reaches it after travelTime.
#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class GravitationalTrajectory : public Trajectory {
  VARNOK_OBJECT(GravitationalTrajectory, Trajectory)
 public:
  float pitchDegree = 0;
  float rollDegree = 0;
  float yawDegree = 0;
  float travelTime = 0;
  float initialSpeed = 0;
  float gConstant = 0;
  bool lockRotation = false;

  Engine::Vector3 velocity;
  Engine::Vector3 v0;
  float remainingTime = 0;

  // The launch velocity toward `to` from `from`.
  Engine::Vector3 LaunchVelocity(Engine::Vector3 from, Engine::Vector3 to) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("pitchDegree", pitchDegree);
    v("rollDegree", rollDegree);
    v("yawDegree", yawDegree);
    v("travelTime", travelTime);
    v("initialSpeed", initialSpeed);
    v("gConstant", gConstant);
    v("lockRotation", lockRotation);
  }

 protected:
  void OnActivate() override;
  void Step(float dt) override;
};

}  // namespace Varnok::Combat::Trajectories
