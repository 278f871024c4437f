/*
 * Applying the buff creates its effect on the carrying unit, with the applier as source.
 */
#include "abilities/effect_buff.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(EffectBuff)

void EffectBuff::OnApply(Unit* s) { Effects::UnitEffect::Create(effect.Get(), s, unit.Get()); }

}  // namespace Varnok::Combat::Buffs
