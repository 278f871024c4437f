/*
 * Fires an effect at the troops of the DeployTroops components found under the unit. OnEnable
 * picks them by object name, subscribes to their spawn event and handles the troops already there,
 * while OnTroopSpawned handles later ones. Disabling only unsubscribes; it does not take back
 * effects already fired.
 */
#include "abilities/modify_troops.h"

#include "abilities/deploy_troops.h"
#include "combat/unit.h"
#include "effects/unit_effect.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(ModifyTroops)

void ModifyTroops::OnEnable() {
  Ability::OnEnable();
  deploys_.clear();
  Unit* u = unit_.Get();
  if (!u) return;
  std::vector<DeployTroops*> found;
  u->GetSceneObject()->GetComponentsInChildren<DeployTroops>(found);
  for (DeployTroops* d : found) {
    if (!deployName.empty() && d->GetSceneObject()->GetName() != deployName) continue;
    deploys_.emplace_back(d);
    d->TroopSpawnedEvent.Add(this, &ModifyTroops::OnTroopSpawned);
    // The troops it already has are the units directly under it.
    std::vector<Engine::Ref<Unit>> present;
    // Collected before any effect fires, since an effect could add or remove children while they
    // are being walked.
    for (Engine::Transform* child : d->GetTransform().Children())
      if (Unit* troop = child->GetSceneObject()->GetComponent<Unit>()) present.emplace_back(troop);
    for (const Engine::Ref<Unit>& troop : present) Effects::UnitEffect::Create(effect.Get(), u, troop.Get());
  }
}

void ModifyTroops::OnDisable() {
  // A barracks destroyed in the meantime leaves an empty reference and is skipped.
  for (const Engine::Ref<DeployTroops>& r : deploys_)
    if (DeployTroops* d = r.Get()) d->TroopSpawnedEvent.Remove(this, &ModifyTroops::OnTroopSpawned);
  deploys_.clear();
  Ability::OnDisable();
}

void ModifyTroops::OnTroopSpawned(Unit* troop) { Effects::UnitEffect::Create(effect.Get(), unit_.Get(), troop); }

}  // namespace Varnok::Combat::Abilities
