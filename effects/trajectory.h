#pragma once
// Trajectory: flies a launched projectile copy in physics steps and tells the
// projectile when it hits (NotifyImpact) and when the flight is over
// (NotifyFinished). The projectile hands over the source, the target and the
// target point and enables the trajectory; each kind starts its flight then
// (OnActivate) and advances it every step (Step).
#include <cstdint>
#include <memory>
#include <vector>

#include "abilities/filter.h"
#include "effects/projectile.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {
class Unit;
namespace Components {
class Health;
}
namespace Utils {
class FilterExpression;
}
}  // namespace Varnok::Combat

namespace Varnok::Combat::Trajectories {

class Trajectory : public Engine::Behaviour {
  VARNOK_OBJECT(Trajectory, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  static constexpr float kMaxPredictOffset = 5.0f;

  // ---- serialised ----
  float prediction = 0;  // lead factor for aiming at a walking unit

  // ---- run time ----
  Engine::Ref<Effects::Projectile> projectile;  // on the same object
  Engine::TrackedRef<Unit> sourceUnit;
  Engine::TrackedRef<Unit> targetUnit;
  Engine::Tracked<Engine::Vector3> targetLocation;

  // A waypoint ahead of a walking target: false (targetLocation kept) when
  // the target has no mover, follows a moving object, or the waypoint is
  // more than kMaxPredictOffset from it.
  bool PredictTargetLocation();

  // Called by the projectile when its copy is activated: the launch data,
  // then the trajectory is enabled and its flight starts.
  void Launch(Effects::Projectile* owner, Unit* source, Unit* target, Engine::Vector3 location);
  bool IsFlying() const { return flying_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("prediction", prediction);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  virtual void OnActivate() = 0;
  virtual void Step(float dt) = 0;
  virtual void OnDeactivate() {}
  // The watched target died; the base forgets it.
  virtual void OnTargetDied();

  void SubscribeTargetDeath();
  void UnsubscribeTargetDeath();
  // Place at targetLocation, hit targetUnit (a miss without one), finish.
  void Arrive();
  void Impact(Unit* target);
  void Finish();
  // Turns the projectile so that its right axis points along v seen
  // side-on from the main camera (v's part along the camera's forward axis
  // removed); a zero rotation when nothing is left of v.
  void FaceCamera(Engine::Vector3 v);
  Engine::Vector3 GetPosition() const;
  void SetPosition(Engine::Vector3 p);
  // The projectile's launch point now (the source's mount point).
  Engine::Vector3 GetSourcePosition() const;

  // For the sweeping kinds. The filter of an expression; false (and an
  // error logged) when it cannot be built, so that the sweep hits nobody
  // rather than everybody.
  bool BuildFilter(const Utils::FilterExpression* expression, std::unique_ptr<Utils::Filter<Unit>>& out);
  // Hits the units around pos that are not in `targets` yet and adds them;
  // at most maxTargets (0: no limit) in `targets` altogether. `found` holds
  // the search results while the hits run (an impact may search again).
  void HitNewUnits(Engine::Vector3 pos, float range, int32_t maxTargets, const Utils::Filter<Unit>* filter,
                   std::vector<Engine::Ref<Unit>>& targets, std::vector<Engine::Ref<Unit>>& found);

 private:
  void HandleTargetDied(Unit* dead);

  Engine::Ref<Components::Health> watchedHealth_;
  Engine::Tracked<bool> armed_ = false;
  Engine::Tracked<bool> flying_ = false;
};

}  // namespace Varnok::Combat::Trajectories
