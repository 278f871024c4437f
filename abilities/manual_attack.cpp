/*
 * Adds a check to the location spell: unless ignorePlane is set, mesh of the plane's area must lie
 * near the target.
 */
#include "abilities/manual_attack.h"

#include "abilities/navigation_areas.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/navigation/navigation.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(ManualAttack)

void ManualAttack::Awake() { areaMask_ = AreaMaskFor(plane); }

bool ManualAttack::CanCast() {
  if (!LocationSpell::CanCast()) return false;
  if (ignorePlane) return true;
  Engine::NavMeshHit hit;
  // Uses the mask made in Awake, so changing plane later has no effect here.
  return Engine::Navigation::SamplePosition(target, hit, kSampleDistance, areaMask_);
}

}  // namespace Varnok::Combat::Abilities
