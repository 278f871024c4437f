/*
 * Registers the ability types through the side effect of each StaticType() call; the returned
 * values are ignored, and a further type needs its own call.
 */
#include "abilities/troop_types.h"

#include "abilities/deploy_troops.h"
#include "abilities/manual_attack.h"
#include "abilities/modify_troops.h"
#include "abilities/move.h"
#include "abilities/set_rally_point.h"
#include "abilities/taunt.h"

namespace Varnok::Combat::Abilities {

void RegisterTroopAndCommandTypes() {
  DeployTroops::StaticType();
  ModifyTroops::StaticType();
  Move::StaticType();
  SetRallyPoint::StaticType();
  Taunt::StaticType();
  ManualAttack::StaticType();
}

}  // namespace Varnok::Combat::Abilities
