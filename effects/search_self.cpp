/*
 * Queries around the source's position and fires the effect on the other units found.
 */
#include "effects/search_self.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(SearchSelf)

void SearchSelf::Create(Unit* source) {
  if (!source) return;
  if (!query_.Ready(targetFilter.Get(), targetSorter.Get(), GetSceneObject())) return;
  FoundUnits found;
  // The source can fill one result, so maxTargets 3 asks for 4. Without the test, 0 would turn
  // from no limit into a limit of 1.
  query_.Find(source, source->GetTransform().GetPosition(), range, maxTargets > 0 ? maxTargets + 1 : 0, found);
  int hits = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    Unit* u = found[i];
    if (!u || u == source) continue;
    UnitEffect::Create(effect.Get(), source, u);
    if (maxTargets > 0 && ++hits >= maxTargets) break;
  }
}

}  // namespace Varnok::Combat::Effects
