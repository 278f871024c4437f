/*
 * Passes the effects' settings on to Buff's own apply and remove functions.
 */
#include "effects/buff_effects.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(ApplyBuff)
VARNOK_DEFINE_TYPE(RemoveBuff)

void ApplyBuff::Create(Unit* source, Unit* target) { Buffs::Buff::ApplyToUnit(source, target, buff.Get(), duration); }

// Removal goes by the template's buff type; an empty reference removes nothing.
void RemoveBuff::Create(Unit*, Unit* target) {
  if (const Buffs::Buff* b = buff.Get()) Buffs::Buff::RemoveFromUnit(target, b->GetBuffType());
}

}  // namespace Varnok::Combat::Effects
