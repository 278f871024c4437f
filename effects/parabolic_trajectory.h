#pragma once
// ParabolicTrajectory: a shell under gravity, launched either to reach a
// given height or at a given speed (the steep or the flat solution), that
// lands on the target point after the solved flight time (on its first step
// when that time is not positive). An unsolvable shot ends at once without
// an impact.
#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class ParabolicTrajectory : public Trajectory {
  VARNOK_OBJECT(ParabolicTrajectory, Trajectory)
 public:
  float gravity = 0;
  float speed = 0;
  float height = 0;  // above 0: the apex height over the launch point, instead of a launch speed
  bool bigAngle = false;
  bool isHoming = false;
  bool lockRotation = false;

  Engine::Vector3 velocity;
  float remainingTime = 0;

  // The launch velocity and flight time from `from` to `to`; false when
  // the target cannot be reached. The time may be 0 or less (a low shell
  // at a target not above it): such a shell lands at once.
  bool Solve(Engine::Vector3 from, Engine::Vector3 to, Engine::Vector3& outVelocity, float& outTime) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("gravity", gravity);
    v("speed", speed);
    v("height", height);
    v("bigAngle", bigAngle);
    v("isHoming", isHoming);
    v("lockRotation", lockRotation);
  }

 protected:
  void OnActivate() override;
  void Step(float dt) override;
  void OnTargetDied() override;
};

}  // namespace Varnok::Combat::Trajectories
