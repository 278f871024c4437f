#include "effects/stat_modifiers.h"

#include "combat/unit.h"

namespace Varnok::Combat {

namespace {
// The unit's stats and the modifiers, paired in the one order both use.
template <class F>
void Pair(Unit& u, const StatModifiers& m, F&& f) {
  f(u.maxLife, m.maxLife);
  f(u.lifeRegen, m.lifeRegen);
  f(u.maxShield, m.maxShield);
  f(u.shieldRegen, m.shieldRegen);
  f(u.physicalArmor, m.physicalArmor);
  f(u.magicalArmor, m.magicalArmor);
  f(u.moveSpeed, m.moveSpeed);
  f(u.castSpeed, m.castSpeed);
  f(u.playSpeed, m.playSpeed);
  f(u.baseRange, m.baseRange);
  f(u.dodgeChance, m.dodgeChance);
  f(u.missChance, m.missChance);
  f(u.normalDamage, m.normalDamage);
  f(u.specialDamage, m.specialDamage);
}
}  // namespace

void StatModifiers::ApplyTo(Unit& unit) const {
  Pair(unit, *this, [](FloatAttribute& stat, const FloatAttribute& mod) { stat.Apply(mod); });
}

void StatModifiers::RemoveFrom(Unit& unit) const {
  Pair(unit, *this, [](FloatAttribute& stat, const FloatAttribute& mod) { stat.Remove(mod); });
}

}  // namespace Varnok::Combat
