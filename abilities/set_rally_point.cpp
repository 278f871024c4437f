/*
 * Settles the rally point in CanCast, which may rewrite target, and hands that same point to each
 * DeployTroops under the unit in Cast, so CanCast must come first.
 */
#include "abilities/set_rally_point.h"

#include <vector>

#include "abilities/deploy_troops.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/navigation/navigation.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(SetRallyPoint)

using Engine::NavMesh;
using Engine::Vector3;

void SetRallyPoint::Awake() { roadMask_ = NavMesh::AreaBit(NavMesh::kRoadArea); }

bool SetRallyPoint::CanCast() {
  if (!LocationSpell::CanCast()) return false;
  const Unit* u = unit_.Get();
  const Vector3 at = u->GetTransform().GetPosition();
  const float d = Vector3::Distance(at, target);
  const float reach = u->GetBaseRange() + range;
  if (d > u->GetBaseRange() + 1.5f * range) return false;
  // With BaseRange 2 and range 4 the reach is 6 and the cut-off 8: a point 7 away is scaled by 6/7
  // to lie 6 away in the same direction. The road test below then applies to the moved point.
  if (d > reach) target = at + (target - at) * (reach / d);
  Engine::NavMeshHit hit;
  return Engine::Navigation::SamplePosition(target, hit, kSearchRadius, roadMask_);
}

void SetRallyPoint::Cast() {
  LocationSpell::Cast();
  Unit* u = unit_.Get();
  if (!u) return;
  std::vector<DeployTroops*> barracks;
  u->GetSceneObject()->GetComponentsInChildren<DeployTroops>(barracks);
  for (DeployTroops* d : barracks) d->SetRallyPoint(target);
}

}  // namespace Varnok::Combat::Abilities
