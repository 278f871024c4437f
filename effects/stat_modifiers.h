#pragma once
// The fourteen unit stats as one set of FloatAttribute modifiers, in the
// order they are applied and removed. Stat buffs and stat effects list them
// among their own fields (Visit), so content names each stat directly.
#include "combat/float_attribute.h"
#include "combat/stat_list.h"

namespace Varnok::Combat {

class Unit;

struct StatModifiers {
  FloatAttribute maxLife;
  FloatAttribute lifeRegen;
  FloatAttribute maxShield;
  FloatAttribute shieldRegen;
  FloatAttribute physicalArmor;
  FloatAttribute magicalArmor;
  FloatAttribute moveSpeed;
  FloatAttribute castSpeed;
  FloatAttribute playSpeed;
  FloatAttribute baseRange;
  FloatAttribute dodgeChance;
  FloatAttribute missChance;
  FloatAttribute normalDamage;
  FloatAttribute specialDamage;

  // Each modifier on the unit's stat of the same name, in order.
  void ApplyTo(Unit& unit) const;
  void RemoveFrom(Unit& unit) const;

  template <class V>
  void Visit(V& v) {
    ForEachStat([&v](const char* name, auto& stat) { v(name, stat); }, *this);
  }
};

}  // namespace Varnok::Combat
