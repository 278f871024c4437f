/*
 * Queries from the world origin with the fixed range kInfiniteDistance, 1000, and fires the effect
 * on the results in order; nothing fires when the query is not ready.
 */
#include "effects/search_all.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(SearchAll)

void SearchAll::Create(Unit* source) {
  if (!query_.Ready(targetFilter.Get(), targetSorter.Get(), GetSceneObject())) return;
  FoundUnits found;
  query_.Find(source, Engine::Vector3(), kInfiniteDistance, maxTargets, found);
  for (size_t i = 0; i < found.size(); ++i) UnitEffect::Create(effect.Get(), source, found[i]);
}

}  // namespace Varnok::Combat::Effects
