#pragma once
// OrbitalTrajectory: a projectile circling its launch point, starting on the
// side away from the target, that hits every suitable unit it passes once,
// searching every effectRange of travel along the orbit.
#include <cstdint>
#include <memory>
#include <vector>

#include "abilities/filter_expression.h"
#include "effects/location_effect.h"
#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class OrbitalTrajectory : public Trajectory {
  VARNOK_OBJECT(OrbitalTrajectory, Trajectory)
 public:
  OrbitalTrajectory();
  ~OrbitalTrajectory() override;

  float angularSpeed = 0;  // degrees per second
  float duration = 0;
  float effectRange = 0;
  int32_t maxTargets = 0;  // 0: no limit
  bool lockRotation = false;
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Effects::LocationEffect> effect;  // fired at every search point

  Engine::Vector3 basePosition;
  float radius = 0;
  float angle = 0;  // degrees
  float interval = 0;
  float remainingTime = 0;
  float elapsedTime = 0;
  std::vector<Engine::Ref<Unit>> targets;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("angularSpeed", angularSpeed);
    v("duration", duration);
    v("effectRange", effectRange);
    v("maxTargets", maxTargets);
    v("lockRotation", lockRotation);
    v("targetFilter", targetFilter);
    v("effect", effect);
  }

 protected:
  void Awake() override;
  void OnActivate() override;
  void Step(float dt) override;

 private:
  std::unique_ptr<Utils::UnitFilter> filter_;
  bool filterBroken_ = false;
  std::vector<Engine::Ref<Unit>> found_;
};

}  // namespace Varnok::Combat::Trajectories
