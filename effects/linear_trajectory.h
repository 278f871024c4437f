#pragma once
// LinearTrajectory: a piercing shot that sweeps a straight line on the
// ground, optionally out and back like a boomerang, and hits every suitable
// unit it passes (each once per leg), searching every effectRange of travel.
#include <cstdint>
#include <memory>
#include <vector>

#include "abilities/filter_expression.h"
#include "effects/location_effect.h"
#include "effects/trajectory.h"

namespace Varnok::Combat::Trajectories {

class LinearTrajectory : public Trajectory {
  VARNOK_OBJECT(LinearTrajectory, Trajectory)
 public:
  LinearTrajectory();
  ~LinearTrajectory() override;

  float maxDistance = 0;
  float duration = 0;
  float deviation = 0;  // degrees about the world up axis
  float effectRange = 0;
  int32_t maxTargets = 0;  // per leg; 0: no limit
  bool lockRotation = false;
  bool startFromSource = false;
  bool maintainHeight = false;
  bool boomerang = false;
  bool easing = false;  // circular ease-out instead of a steady pace
  Engine::Ref<Utils::FilterExpression> targetFilter;
  Engine::Ref<Effects::LocationEffect> effect;  // fired at every search point

  Engine::Vector3 basePosition;
  Engine::Vector3 direction;
  float distance = 0;
  float minDistance = 0;
  float actualMaxDistance = 0;
  float lastEffectDistance = 0;
  float elapsedTime = 0;
  bool isHalfWay = false;
  std::vector<Engine::Ref<Unit>> targets;  // hit on this leg

  // Distance along the line after t of d seconds, from b, covering c.
  float Ease(float t, float b, float c, float d) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maxDistance", maxDistance);
    v("duration", duration);
    v("deviation", deviation);
    v("effectRange", effectRange);
    v("maxTargets", maxTargets);
    v("lockRotation", lockRotation);
    v("startFromSource", startFromSource);
    v("maintainHeight", maintainHeight);
    v("boomerang", boomerang);
    v("easing", easing);
    v("targetFilter", targetFilter);
    v("effect", effect);
  }

 protected:
  void Awake() override;
  void OnActivate() override;
  void Step(float dt) override;

 private:
  void CreateEffects();

  std::unique_ptr<Utils::UnitFilter> filter_;
  bool filterBroken_ = false;
  std::vector<Engine::Ref<Unit>> found_;  // the search results, copied before any hit
};

}  // namespace Varnok::Combat::Trajectories
