/*
 * Runs the query around a unit or a point and fires the effect on the results in the order found.
 */
#include "effects/search.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(Search)

void Search::Create(Unit* source, Unit* target) {
  if (!query_.Ready(targetFilter.Get(), targetSorter.Get(), GetSceneObject())) return;
  // The centre may take up one of the results, so with maxTargets 3 and excludeCenter the query is
  // asked for 4.
  int limit = maxTargets + (excludeCenter && maxTargets > 0 ? 1 : 0);
  FoundUnits found;
  query_.Find(source, target->GetTransform().GetPosition(), range, limit, found);
  Unit* hitSource = updateSource ? target : source;
  int hits = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    Unit* u = found[i];
    if (!u || (excludeCenter && u == target)) continue;
    UnitEffect::Create(effect.Get(), hitSource, u);
    // When the centre was not among those 4, this still stops after 3 hits.
    if (maxTargets > 0 && ++hits >= maxTargets) break;
  }
}

void Search::Create(Unit* source, Engine::Vector3 target) {
  if (!query_.Ready(targetFilter.Get(), targetSorter.Get(), GetSceneObject())) return;
  FoundUnits found;
  query_.Find(source, target, range, maxTargets, found);
  for (size_t i = 0; i < found.size(); ++i) UnitEffect::Create(effect.Get(), source, found[i]);
}

}  // namespace Varnok::Combat::Effects
