/*
 * Calls StaticType on each listed kind for its registering effect; the results are dropped, and a
 * new kind needs its own line here.
 */
#include "abilities/attack_types.h"

#include "abilities/chain_attack.h"
#include "abilities/event_trigger.h"
#include "abilities/life_trigger.h"
#include "abilities/ranged_attack.h"
#include "abilities/tracking_attack.h"

namespace Varnok::Combat::Abilities {

void RegisterAttackAndTriggerTypes() {
  RangedAttack::StaticType();
  ChainAttack::StaticType();
  TrackingAttack::StaticType();
  EventTrigger::StaticType();
  LifeTrigger::StaticType();
}

}  // namespace Varnok::Combat::Abilities
