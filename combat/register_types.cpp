/*
 * Touches the static types of the units, their components, the ability and effect bases and a few
 * concrete classes directly, then leaves the larger families of spells, buffs, effects, attacks,
 * troops and projectiles to five group functions. The result is one call that makes the battle
 * types known by name, so that a class need not be used in code before its name can be looked up.
 */
#include "combat/register_types.h"

#include "abilities/attack_types.h"
#include "abilities/buff.h"
#include "abilities/caster.h"
#include "abilities/filter_expression.h"
#include "abilities/melee_attack.h"
#include "abilities/sorter_expression.h"
#include "abilities/spell_buff_types.h"
#include "abilities/spell.h"
#include "abilities/troop_types.h"
#include "combat/actor.h"
#include "combat/charge.h"
#include "combat/cooldown.h"
#include "combat/dummy_unit.h"
#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/regular_unit.h"
#include "combat/unit.h"
#include "effects/deal_damage.h"
#include "effects/effect.h"
#include "effects/effect_types.h"
#include "effects/projectile_types.h"
#include "effects/unit_effect.h"

namespace Varnok::Combat {

void RegisterBattleTypes() {
  Unit::StaticType();
  RegularUnit::StaticType();
  DummyUnit::StaticType();
  Components::Health::StaticType();
  Components::Mover::StaticType();
  Components::Melee::StaticType();
  Components::Actor::StaticType();
  Components::Caster::StaticType();
  Cooldown::StaticType();
  Charge::StaticType();
  Buffs::Buff::StaticType();
  Utils::FilterExpression::StaticType();
  Utils::SorterExpression::StaticType();
  Abilities::Ability::StaticType();
  Abilities::Spell::StaticType();
  Abilities::AutoSpell::StaticType();
  Abilities::MeleeAttack::StaticType();
  Effects::Effect::StaticType();
  Effects::UnitEffect::StaticType();
  Effects::DealDamage::StaticType();
  // A type named neither above nor in one of these group functions is not registered from here, so
  // a new class needs a line in one of the two places.
  Abilities::RegisterSpellAndBuffTypes();
  Effects::RegisterEffectTypes();
  Abilities::RegisterAttackAndTriggerTypes();
  Abilities::RegisterTroopAndCommandTypes();
  Effects::RegisterLocationAndProjectileTypes();
}

}  // namespace Varnok::Combat
