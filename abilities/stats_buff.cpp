/*
 * Applies the modifiers when the buff starts and takes them off when it ends, if the unit still
 * exists.
 */
#include "abilities/stats_buff.h"

#include "combat/unit.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Buffs {

VARNOK_DEFINE_TYPE(StatsBuff)

void StatsBuff::OnApply(Unit*) {
  if (Unit* u = unit.Get()) stats.ApplyTo(*u);
}

void StatsBuff::OnRemove() {
  if (Unit* u = unit.Get()) stats.RemoveFrom(*u);
}

}  // namespace Varnok::Combat::Buffs
