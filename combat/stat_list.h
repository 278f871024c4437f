#pragma once
// The fourteen stats of a unit, by name and in one order, for every record
// that has a member per stat (the unit, stat modifiers, hero growth tables):
//   ForEachStat([&](const char* name, auto& stat) { v(name, stat); }, record);
//   ForEachStat([](const char*, auto& stat, auto& mod) { stat.Apply(mod); }, unit, modifiers);

namespace Varnok::Combat {

template <class F, class... R>
void ForEachStat(F&& f, R&... records) {
  f("maxLife", records.maxLife...);
  f("lifeRegen", records.lifeRegen...);
  f("maxShield", records.maxShield...);
  f("shieldRegen", records.shieldRegen...);
  f("physicalArmor", records.physicalArmor...);
  f("magicalArmor", records.magicalArmor...);
  f("moveSpeed", records.moveSpeed...);
  f("castSpeed", records.castSpeed...);
  f("playSpeed", records.playSpeed...);
  f("baseRange", records.baseRange...);
  f("dodgeChance", records.dodgeChance...);
  f("missChance", records.missChance...);
  f("normalDamage", records.normalDamage...);
  f("specialDamage", records.specialDamage...);
}

}  // namespace Varnok::Combat
