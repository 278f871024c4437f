#pragma once
// The fourteen unit stats as one set of FloatAttribute modifiers, in the
// order they are applied and removed. Stat buffs and stat effects list them
// among their own fields (Visit), so content names each stat directly.
#include "combat/float_attribute.h"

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
    v("maxLife", maxLife);
    v("lifeRegen", lifeRegen);
    v("maxShield", maxShield);
    v("shieldRegen", shieldRegen);
    v("physicalArmor", physicalArmor);
    v("magicalArmor", magicalArmor);
    v("moveSpeed", moveSpeed);
    v("castSpeed", castSpeed);
    v("playSpeed", playSpeed);
    v("baseRange", baseRange);
    v("dodgeChance", dodgeChance);
    v("missChance", missChance);
    v("normalDamage", normalDamage);
    v("specialDamage", specialDamage);
  }
};

}  // namespace Varnok::Combat
