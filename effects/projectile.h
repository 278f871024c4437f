#pragma once
// Projectile: a location effect that launches a pooled copy of its own scene
// object from the source unit and lets the trajectory on that object fly it.
// The trajectory reports the impact (the projectile fires its effect) and the
// end of the flight (the copy returns to the pool).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "effects/location_effect.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Trajectories {
class Trajectory;
}

namespace Varnok::Combat::Effects {

class Projectile : public LocationEffect {
  VARNOK_OBJECT(Projectile, LocationEffect)
 public:
  using LocationEffect::Create;

  // ---- serialised ----
  Engine::Ref<Trajectories::Trajectory> trajectory;  // on the same object
  std::string startOffset;  // mount point on the source where the flight starts; empty: the unit itself
  int32_t maxInstances = 0;  // copies in flight per source unit; 0 or less: no limit
  Engine::Ref<UnitEffect> effect;          // fired on the target unit at impact
  Engine::Ref<LocationEffect> missEffect;  // fired where it lands without a target

  // ---- run time ----
  Engine::Ref<Projectile> original;  // the template of this copy
  Engine::Ref<Unit> sourceUnit;
  Engine::Ref<Unit> targetUnit;
  Engine::Vector3 targetLocation;

  // Launch at a unit: nothing without a live source or when the source has
  // maxInstances copies in flight.
  void Create(Unit* source, Unit* target) override;
  // Launch at a point (from the world origin when there is no source).
  void Create(Unit* source, Engine::Vector3 target) override;
  // A placed, still inactive copy; null when the source is at its limit.
  Projectile* CreateProjectile(Unit* source);
  // The source's mount point startOffset, its position without one, the
  // world origin without a source.
  Engine::Vector3 GetSourcePosition() const;

  // Called by trajectories: the hit (a miss when target is null) and the end.
  void NotifyImpact(Unit* target);
  void NotifyFinished();

  // Copies of this template in flight for a source instance id (template only).
  int GetInstanceCount(int32_t sourceId) const;
  bool IsCopy() const { return original.Get() != nullptr; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("trajectory", trajectory);
    v("startOffset", startOffset);
    v("maxInstances", maxInstances);
    v("effect", effect);
    v("missEffect", missEffect);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // instanceCounts: (source instance id, copies in flight), sorted by id. A
  // flat list keeps its capacity, so launching and landing allocate nothing.
  std::vector<std::pair<int32_t, int>> instanceCounts_;
  int32_t countedSourceId_ = 0;  // the key this copy was counted under
  bool counted_ = false;
  bool inFlight_ = false;  // activated and not yet finished
};

}  // namespace Varnok::Combat::Effects
