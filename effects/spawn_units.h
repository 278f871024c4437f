#pragma once
// SpawnUnits: summons copies of a unit template. Fired at a unit, the
// summons line up behind it along its path, `distance` waypoints apart;
// fired at a place they stand evenly on a circle around it. They may take
// shares of the source's max life and damage.
#include <cstdint>
#include <string>

#include "effects/location_effect.h"
#include "engine/core/block_pool.h"
#include "engine/core/math.h"

namespace Varnok::Combat::Components {
class Mover;
using WayPointList = Engine::PooledVector<Engine::Vector2>;  // as in combat/mover.h
}

namespace Varnok::Combat::Effects {

class SpawnUnits : public LocationEffect {
  VARNOK_OBJECT(SpawnUnits, LocationEffect)
 public:
  using LocationEffect::Create;

  int32_t count = 0;
  float radius = 0;
  int32_t distance = 0;  // waypoints between summons along a copied path
  std::string offset;    // mount point on the target where the summons appear
  bool copyPath = false;
  Engine::Ref<Unit> unit;  // the template
  float inheritMaxLife = 0;
  float inheritNormalDamage = 0;
  float inheritSpecialDamage = 0;

  void Create(Unit* source, Unit* target) override;
  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("count", count);
    v("radius", radius);
    v("distance", distance);
    v("offset", offset);
    v("copyPath", copyPath);
    v("unit", unit);
    v("inheritMaxLife", inheritMaxLife);
    v("inheritNormalDamage", inheritNormalDamage);
    v("inheritSpecialDamage", inheritSpecialDamage);
  }

 protected:
  // The path a summon copies from a mover: its original one (the path before
  // any detour) here, the current one for SpawnUnitsOnce.
  virtual const Components::WayPointList& CopiedPath(const Components::Mover& mover) const;
  virtual int CopiedNextWayPoint(const Components::Mover& mover) const;

  // An inactive copy of the template at p, at the root of the active scene.
  Unit* NewUnit(Engine::Vector3 p) const;
  void Inherit(Unit* source, Unit* spawned) const;
};

}  // namespace Varnok::Combat::Effects
