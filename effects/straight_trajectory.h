#pragma once
// StraightTrajectory: flies straight at the target's current position at a
// fixed speed; if the target dies it lands where the target was last seen.
#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class StraightTrajectory : public Trajectory {
  VARNOK_OBJECT(StraightTrajectory, Trajectory)
 public:
  float speed = 0;
  bool lockRotation = false;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("speed", speed);
    v("lockRotation", lockRotation);
  }

 protected:
  void OnActivate() override;
  void Step(float dt) override;
};

}  // namespace Varnok::Combat::Trajectories
