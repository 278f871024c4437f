#pragma once
// Persistent effects: a pooled copy of the template fires the child effect
// `count` times (0 or less: until stopped), the first after `delay` seconds
// and then every `interval`, at most once per physics step. A copy fired by a
// unit stops when that unit is destroyed, or dead with destroyWhenDead.
#include <cstdint>

#include "effects/simple_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {

// The game-time countdown shared by the location and simple variants.
struct PersistentClock;

class UnitPersistentEffect : public UnitEffect {
  VARNOK_OBJECT(UnitPersistentEffect, UnitEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using UnitEffect::Create;
  int32_t count = 0;
  float delay = 0;
  float interval = 0;
  bool destroyWhenDead = false;
  Engine::Ref<UnitEffect> effect;
  bool scaledByPlaySpeed = true;  // the clock runs at the source's play speed

  // ---- run time (copies) ----
  Engine::Ref<UnitPersistentEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;  // 0: fired without a source, which is then never watched
  Engine::Ref<Unit> targetUnit;
  float currentPlayTime = 0;
  float nextCreateTime = 0;
  int32_t remainingCount = 0;

  void Create(Unit* source, Unit* target) override;
  bool IsRunning() const { return running_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("count", count);
    v("delay", delay);
    v("interval", interval);
    v("destroyWhenDead", destroyWhenDead);
    v("effect", effect);
    v("scaledByPlaySpeed", scaledByPlaySpeed);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void Finish();
  bool armed_ = false;    // set up by a firing, waiting for activation
  bool running_ = false;  // an active copy counting down
};

class LocationPersistentEffect : public LocationEffect {
  VARNOK_OBJECT(LocationPersistentEffect, LocationEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using LocationEffect::Create;
  int32_t count = 0;
  float delay = 0;
  float interval = 0;
  bool destroyWhenDead = false;
  Engine::Ref<LocationEffect> effect;

  // ---- run time (copies) ----
  Engine::Ref<LocationPersistentEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;
  Engine::Vector3 targetLocation;
  double nextCreateTime = 0;  // on the simulation clock
  int32_t remainingCount = 0;

  void Create(Unit* source, Engine::Vector3 target) override;
  bool IsRunning() const { return running_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("count", count);
    v("delay", delay);
    v("interval", interval);
    v("destroyWhenDead", destroyWhenDead);
    v("effect", effect);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  friend struct PersistentClock;
  void Finish();
  bool armed_ = false;
  bool running_ = false;
};

class SimplePersistentEffect : public SimpleEffect {
  VARNOK_OBJECT(SimplePersistentEffect, SimpleEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using SimpleEffect::Create;
  int32_t count = 0;
  float delay = 0;
  float interval = 0;
  bool destroyWhenDead = false;
  Engine::Ref<SimpleEffect> effect;

  // ---- run time (copies) ----
  Engine::Ref<SimplePersistentEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;
  double nextCreateTime = 0;
  int32_t remainingCount = 0;

  void Create(Unit* source) override;
  bool IsRunning() const { return running_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("count", count);
    v("delay", delay);
    v("interval", interval);
    v("destroyWhenDead", destroyWhenDead);
    v("effect", effect);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  friend struct PersistentClock;
  void Finish();
  bool armed_ = false;
  bool running_ = false;
};

}  // namespace Varnok::Combat::Effects
