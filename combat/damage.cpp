/*
 * Turns a hit's three components into one number in two steps: GetActualDamage mixes in the
 * source's stats, then Calculate applies the target's armor.
 */
#include "combat/damage.h"

#include <cmath>

#include "combat/unit.h"

namespace Varnok::Combat {

namespace {
// The larger of v and 0, where a NaN v yields 0.
float AtLeastZero(float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

// Base 10, normal damage 50 at weight 0.5 and special damage 20 at weight 1 give 10 + 25 + 20 =
// 55.
float Mixed(float base, const Unit& source, const DamageMix& mix) {
  return base + source.GetNormalDamage() * mix.normalWeight + source.GetSpecialDamage() * mix.specialWeight;
}
}  // namespace

float Damage::Calculate(float physicalArmor, float magicalArmor) const {
  // Physical 40 against armor 0.25 leaves 30; armor 1.5 gives -20, which counts as 0; armor -0.5
  // raises it to 60.
  return trueDamage.baseValue + AtLeastZero((1.0f - physicalArmor) * physicalDamage.baseValue) +
         AtLeastZero((1.0f - magicalArmor) * magicalDamage.baseValue);
}

Damage Damage::GetActualDamage(const Unit* source, const DamageMix& trueMix, const DamageMix& physicalMix,
                               const DamageMix& magicalMix) const {
  if (!source) return *this;
  Damage d = Clone();
  d.trueDamage.baseValue = Mixed(trueDamage.baseValue, *source, trueMix);
  d.physicalDamage.baseValue = Mixed(physicalDamage.baseValue, *source, physicalMix);
  d.magicalDamage.baseValue = Mixed(magicalDamage.baseValue, *source, magicalMix);
  return d;
}

}  // namespace Varnok::Combat
