/*
 * Registers the basic spell kinds, the caster and the buff kinds by calling StaticType on each
 * class. Ability comes before Spell and Spell before the kinds derived from it, just as Buff comes
 * before its own kinds.
 */
#include "abilities/spell_buff_types.h"

#include "abilities/caster.h"
#include "abilities/charm.h"
#include "abilities/damage_over_time.h"
#include "abilities/effect_buff.h"
#include "abilities/invincible.h"
#include "abilities/location_spell.h"
#include "abilities/polymorph.h"
#include "abilities/scale_buff.h"
#include "abilities/simple_spell.h"
#include "abilities/spell.h"
#include "abilities/stats_buff.h"
#include "abilities/terror.h"
#include "abilities/unit_spell.h"

namespace Varnok::Combat::Abilities {

void RegisterSpellAndBuffTypes() {
  // The results are dropped because the call itself does the registering. A class added to this
  // list also needs its header included above.
  Ability::StaticType();
  Spell::StaticType();
  AutoSpell::StaticType();
  LocationSpell::StaticType();
  UnitSpell::StaticType();
  SimpleSpell::StaticType();
  Components::Caster::StaticType();
  Buffs::Buff::StaticType();
  Buffs::StatsBuff::StaticType();
  Buffs::Bleed::StaticType();
  Buffs::Burn::StaticType();
  Buffs::Poison::StaticType();
  Buffs::Invincible::StaticType();
  Buffs::Charm::StaticType();
  Buffs::Terror::StaticType();
  Buffs::Polymorph::StaticType();
  Buffs::ScaleBuff::StaticType();
  Buffs::EffectBuff::StaticType();
}

}  // namespace Varnok::Combat::Abilities
