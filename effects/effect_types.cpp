/*
 * Pulls the effect headers together so that one call can register their types. Calling a class's
 * StaticType is what registers it, so the function is just a list of such calls and keeps no state
 * of its own.
 */
#include "effects/effect_types.h"

#include "effects/ability_effects.h"
#include "effects/animation_effects.h"
#include "effects/buff_effects.h"
#include "effects/chance_effect.h"
#include "effects/deal_damage.h"
#include "effects/deal_damage_and_heal_self.h"
#include "effects/deal_damage_percent.h"
#include "effects/enable_object.h"
#include "effects/force_move.h"
#include "effects/group_effect.h"
#include "effects/life_effects.h"
#include "effects/named_effect.h"
#include "effects/persistent_effect.h"
#include "effects/restore_unit.h"
#include "effects/reverse_effect.h"
#include "effects/throttle_effect.h"
#include "effects/unit_table_effects.h"

namespace Varnok::Combat::Effects {

void RegisterEffectTypes() {
  // The framework bases come first: the common base, then the three kinds a composite can be built
  // over.
  Effect::StaticType();
  UnitEffect::StaticType();
  LocationEffect::StaticType();
  SimpleEffect::StaticType();
  // Each composite template needs three calls, one per kind, because its instances are separate
  // content types with separate names.
  UnitGroupEffect::StaticType();
  LocationGroupEffect::StaticType();
  SimpleGroupEffect::StaticType();
  UnitChanceEffect::StaticType();
  LocationChanceEffect::StaticType();
  SimpleChanceEffect::StaticType();
  UnitNamedEffect::StaticType();
  LocationNamedEffect::StaticType();
  SimpleNamedEffect::StaticType();
  UnitPersistentEffect::StaticType();
  LocationPersistentEffect::StaticType();
  SimplePersistentEffect::StaticType();
  UnitThrottleEffect::StaticType();
  LocationThrottleEffect::StaticType();
  SimpleThrottleEffect::StaticType();
  // From here on come the single effects, one call each. A type added to this list also needs its
  // header included above.
  ApplyBuff::StaticType();
  RemoveBuff::StaticType();
  DealDamage::StaticType();
  DealDamageShield::StaticType();
  DealDamageAndHealSelf::StaticType();
  DealDamagePercent::StaticType();
  DestroyUnit::StaticType();
  KillUnit::StaticType();
  ReviveUnit::StaticType();
  EnableObject::StaticType();
  HealUnit::StaticType();
  ModifyAbility::StaticType();
  SwapAbility::StaticType();
  ModifyImmunity::StaticType();
  ModifyNamedEffect::StaticType();
  ModifyStats::StaticType();
  PlayAnimation::StaticType();
  RestoreUnit::StaticType();
  ReverseEffect::StaticType();
  SwapAnimation::StaticType();
  ForceMove::StaticType();
}

}  // namespace Varnok::Combat::Effects
