/*
 * Wraps both forms of SpawnUnits::Create in a check of the hasSpawned flag on the source's event
 * trigger. The two forms share that flag, so a spawn at a unit also blocks a later one at a place.
 * A source without a trigger, or no source, is not limited.
 */
#include "effects/spawn_units_once.h"

#include "abilities/event_trigger.h"
#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(SpawnUnitsOnce)

Abilities::EventTrigger* SpawnUnitsOnce::TriggerOf(Unit* source) {
  return source ? source->GetSceneObject()->GetComponentInChildren<Abilities::EventTrigger>() : nullptr;
}

const Components::WayPointList& SpawnUnitsOnce::CopiedPath(const Components::Mover& mover) const {
  return mover.wayPoints;
}

int SpawnUnitsOnce::CopiedNextWayPoint(const Components::Mover& mover) const { return mover.nextWayPoint; }

void SpawnUnitsOnce::Create(Unit* source, Unit* target) {
  Abilities::EventTrigger* trigger = TriggerOf(source);
  if (trigger && trigger->hasSpawned) return;
  SpawnUnits::Create(source, target);
  // Set once the base call returns, even if it produced no unit.
  if (trigger) trigger->hasSpawned = true;
}

void SpawnUnitsOnce::Create(Unit* source, Engine::Vector3 target) {
  Abilities::EventTrigger* trigger = TriggerOf(source);
  if (trigger && trigger->hasSpawned) return;
  SpawnUnits::Create(source, target);
  if (trigger) trigger->hasSpawned = true;
}

}  // namespace Varnok::Combat::Effects
