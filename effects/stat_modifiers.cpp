/*
 * Pairs each modifier with the unit's stat through ForEachStat, so that RemoveFrom walks the same
 * pairs as ApplyTo with Remove in place of Apply.
 */
#include "effects/stat_modifiers.h"

#include "combat/stat_list.h"
#include "combat/unit.h"

namespace Varnok::Combat {


void StatModifiers::ApplyTo(Unit& unit) const {
  ForEachStat([](const char*, FloatAttribute& stat, const FloatAttribute& mod) { stat.Apply(mod); }, unit, *this);
}

void StatModifiers::RemoveFrom(Unit& unit) const {
  ForEachStat([](const char*, FloatAttribute& stat, const FloatAttribute& mod) { stat.Remove(mod); }, unit, *this);
}

}  // namespace Varnok::Combat
