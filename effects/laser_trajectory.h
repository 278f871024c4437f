#pragma once
// LaserTrajectory: a beam from the source to the target that hits again and
// again, each interval shorter by dampingFactor down to kMinDamageInterval.
// It ends without a further hit when the source or target is gone, the
// target dies or changes team, or the target is out of maxDistance.
#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class LaserTrajectory : public Trajectory {
  VARNOK_OBJECT(LaserTrajectory, Trajectory)
 public:
  static constexpr float kMinDamageInterval = 0.05f;

  float maxDistance = 0;
  float damageInterval = 0;
  float dampingFactor = 0;
  bool updateSourcePosition = false;

  Engine::Vector3 startPosition;
  float interval = 0;
  float remainingTime = 0;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maxDistance", maxDistance);
    v("damageInterval", damageInterval);
    v("dampingFactor", dampingFactor);
    v("updateSourcePosition", updateSourcePosition);
  }

 protected:
  void OnActivate() override;
  void Step(float dt) override;
  void OnDeactivate() override;
  void OnTargetDied() override;

 private:
  void HandleTeamChanged(Unit* unit);
  void Unwatch();
  Engine::Ref<Unit> watchedTeam_;
};

}  // namespace Varnok::Combat::Trajectories
