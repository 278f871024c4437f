#pragma once
// Charge: a stock of uses that refills in steps over time, at the owning
// unit's CastSpeed; the timer is frozen while the stock is full.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {

class Unit;

class Charge : public Engine::Behaviour {
  VARNOK_OBJECT(Charge, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  Engine::Tracked<int> charge = 0;  // current stock; the serialised value is the starting stock
  int capacity = 0;
  int refillAmount = 0;
  float refillInterval = 0;  // seconds between refills at cast speed 1

  Engine::Event<Charge*, int> ConsumedEvent;
  Engine::Event<Charge*, int> RefilledEvent;

  bool Check(int amount) const { return charge >= amount; }
  // Every use restarts the refill timer.
  void Consume(int amount);
  void Boost(float seconds) { remainingTime_ -= seconds; }
  float GetRemainingTime() const { return remainingTime_; }
  Unit* GetUnit() const { return unit_.Get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("charge", charge);
    v("capacity", capacity);
    v("refillAmount", refillAmount);
    v("refillInterval", refillInterval);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  Engine::Ref<Unit> unit_;
  Engine::Tracked<float> remainingTime_ = 0.0f;
};

}  // namespace Varnok::Combat
