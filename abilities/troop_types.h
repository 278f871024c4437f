#pragma once
namespace Varnok::Combat::Abilities {
// Registers the troop and command abilities (DeployTroops, ModifyTroops,
// Move, SetRallyPoint, Taunt) and ManualAttack by name (idempotent).
void RegisterTroopAndCommandTypes();
}  // namespace Varnok::Combat::Abilities
