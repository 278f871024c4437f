#pragma once
// Cooldown: a timer a spell must wait out before it is cast again. It runs
// down at the owning unit's CastSpeed.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Combat {

class Unit;

class Cooldown : public Engine::Behaviour {
  VARNOK_OBJECT(Cooldown, Engine::Behaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  // At or below this cast speed a cooldown-gated spell cannot be cast.
  static constexpr float kCastSpeedCutoff = 0.01f;

  float cooldown = 0;        // seconds at cast speed 1
  bool resetOnInit = false;  // start counting down when enabled

  Engine::Event<Cooldown*> ReadyEvent;
  Engine::Event<Cooldown*> ResetEvent;

  // Not running, and the unit casts faster than the cutoff.
  bool Check() const;
  void Reset();
  void Boost(float seconds) { remainingTime_ -= seconds; }
  bool IsCountingDown() const { return countingDown_; }
  float GetRemainingTime() const { return remainingTime_; }
  Unit* GetUnit() const { return unit_.Get(); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("cooldown", cooldown);
    v("resetOnInit", resetOnInit);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  float CastSpeed() const;

  Engine::Ref<Unit> unit_;
  Engine::Tracked<bool> countingDown_ = false;
  Engine::Tracked<float> remainingTime_ = 0.0f;
};

}  // namespace Varnok::Combat
