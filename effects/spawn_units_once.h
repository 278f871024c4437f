#pragma once
// SpawnUnitsOnce: SpawnUnits at most once per life of the source's event
// trigger (its hasSpawned flag), copying the path the unit walks now.
#include "effects/spawn_units.h"

namespace Varnok::Combat::Abilities {
class EventTrigger;
}

namespace Varnok::Combat::Effects {

class SpawnUnitsOnce : public SpawnUnits {
  VARNOK_OBJECT(SpawnUnitsOnce, SpawnUnits)
 public:
  using SpawnUnits::Create;

  void Create(Unit* source, Unit* target) override;
  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  const Components::WayPointList& CopiedPath(const Components::Mover& mover) const override;
  int CopiedNextWayPoint(const Components::Mover& mover) const override;

 private:
  // The source's event trigger; null when it has none.
  static Abilities::EventTrigger* TriggerOf(Unit* source);
};

}  // namespace Varnok::Combat::Effects
