#pragma once
// Teleport: takes a unit off the world for teleportTime seconds and puts it
// back elsewhere: the source itself to a point, or a target unit back along
// its path by `distance` waypoints. While away it is invisible, barely moves,
// cannot lose life and is found by no search; another teleport fired at it
// then does nothing.
#include <cstdint>
#include <vector>

#include "combat/float_attribute.h"
#include "effects/location_effect.h"

namespace Varnok::Engine {
class Collider;
}

namespace Varnok::Combat::Effects {

class Teleport : public LocationEffect {
  VARNOK_OBJECT(Teleport, LocationEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using LocationEffect::Create;

  // Shared by every teleport: scales speeds by 1/4096 while away.
  static FloatAttribute& OffWorldMult();

  int32_t distance = 0;  // waypoints a target unit is sent back
  float teleportTime = 0;
  bool restoreWayPoints = false;  // a self-teleport resumes its path from the nearest waypoint

  Engine::Ref<Teleport> original;
  Engine::Ref<Unit> sourceUnit;
  Engine::Ref<Unit> targetUnit;
  Engine::Vector3 targetLocation;
  float remainingTime = 0;
  Engine::Vector3 originalScale{1, 1, 1};

  void Create(Unit* source, Unit* target) override;
  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("distance", distance);
    v("teleportTime", teleportTime);
    v("restoreWayPoints", restoreWayPoints);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void TakeAway(Unit* u);
  void BringBack();
  void Finish();

  bool away_ = false;  // the unit is off the world and must be brought back
  bool running_ = false;
  std::vector<Engine::Ref<Engine::Collider>> disabled_;
};

}  // namespace Varnok::Combat::Effects
