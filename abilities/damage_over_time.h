#pragma once
// Damage over time: Bleed (only while the unit walks), Burn, and Poison
// (life loss that never takes a unit below 1 life). The source's damage
// stats are taken once, when the buff is applied; the first tick comes on
// the first update, then one every `interval` seconds.
#include "abilities/buff.h"
#include "combat/damage.h"

namespace Varnok::Combat::Buffs {

// The fields and the tick clock the three kinds share.
struct DamageOverTime {
  float interval = 0;
  Damage damage;
  DamageMix trueDamageMix;
  DamageMix physicalDamageMix;
  DamageMix magicalDamageMix;
  // ---- run time ----
  Engine::Tracked<float> nextDamageTime = 0.0f;
  Damage actualDamage;

  void Start(const Unit* source);
  // Runs the clock by dt; true when a tick is due (the clock is then reset).
  bool Advance(float dt);

  template <class V>
  void Visit(V& v) {
    v("interval", interval);
    v("damage", damage);
    v("trueDamageMix", trueDamageMix);
    v("physicalDamageMix", physicalDamageMix);
    v("magicalDamageMix", magicalDamageMix);
  }
};

class Bleed : public Buff {
  VARNOK_OBJECT(Bleed, Buff)
 public:
  void HashState(Engine::StateHasher& h) const override;
  DamageOverTime dot;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    dot.Visit(v);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnUpdate() override;
};

class Burn : public Buff {
  VARNOK_OBJECT(Burn, Buff)
 public:
  void HashState(Engine::StateHasher& h) const override;
  DamageOverTime dot;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    dot.Visit(v);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnUpdate() override;
};

class Poison : public Buff {
  VARNOK_OBJECT(Poison, Buff)
 public:
  void HashState(Engine::StateHasher& h) const override;
  static constexpr float kMinLife = 1;
  DamageOverTime dot;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    dot.Visit(v);
  }

 protected:
  void OnApply(Unit* source) override;
  void OnUpdate() override;
};

}  // namespace Varnok::Combat::Buffs
