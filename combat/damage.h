#pragma once
// Damage records: the three components of a hit, and how much of the
// attacker's normal and special damage stats each component receives.
namespace Varnok::Combat {

class Unit;

struct DamageFloat {
  float baseValue = 0;
  template <class V>
  void Fields(V& v) {
    v("baseValue", baseValue);
  }
};

// How much of the source's NormalDamage and SpecialDamage stats one part of
// a hit adds: normalWeight * NormalDamage + specialWeight * SpecialDamage.
struct DamageMix {
  float normalWeight = 0;   // share of the source's normalDamage stat
  float specialWeight = 0;  // share of the source's specialDamage stat
  template <class V>
  void Fields(V& v) {
    v("normalWeight", normalWeight);
    v("specialWeight", specialWeight);
  }
};

struct Damage {
  DamageFloat trueDamage;      // ignores armor
  DamageFloat physicalDamage;  // reduced by physical armor
  DamageFloat magicalDamage;   // reduced by magical armor

  Damage Clone() const { return *this; }
  // True damage as is, plus each armored component reduced by its armor and
  // never below 0 (armor above 1 blocks everything, it does not heal).
  float Calculate(float physicalArmor, float magicalArmor) const;
  // Without a source, the record itself; otherwise a copy with the source's
  // stats mixed into each component. The record is never changed.
  Damage GetActualDamage(const Unit* source, const DamageMix& trueDamageMix, const DamageMix& physicalDamageMix,
                         const DamageMix& magicalDamageMix) const;

  template <class V>
  void Fields(V& v) {
    v("trueDamage", trueDamage);
    v("physicalDamage", physicalDamage);
    v("magicalDamage", magicalDamage);
  }
};

}  // namespace Varnok::Combat
