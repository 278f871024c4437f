#pragma once
// Persistent effects: a pooled copy of the template fires the child effect
// `count` times (0 or less: until stopped), the first after `delay` seconds
// and then every `interval`, at most once per physics step. A copy fired by a
// unit stops when that unit is destroyed, or dead with destroyWhenDead; the
// unit kind also stops when its target is destroyed.
//
// The unit kind counts its own play time, step by step, at the source's play
// speed (scaledByPlaySpeed); the location and simple kinds count on the
// simulation clock.
#include <cstdint>
#include <type_traits>

#include "effects/effect_kind.h"

namespace Varnok::Combat::Effects {

template <class E>
class PersistentEffect : public KindEffect<PersistentEffect<E>, E> {
  VARNOK_OBJECT(PersistentEffect, E)
 public:
  using Kind = EffectKind<E>;
  static constexpr bool kCountsPlayTime = std::is_same_v<E, UnitEffect>;

  int32_t count = 0;
  float delay = 0;
  float interval = 0;
  bool destroyWhenDead = false;
  Engine::Ref<E> effect;
  bool scaledByPlaySpeed = true;  // play-time clock only: it runs at the source's play speed

  // ---- run time (copies) ----
  Engine::Ref<PersistentEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;  // 0: fired without a source, which is then never watched
  typename Kind::HeldAim target{};
  float currentPlayTime = 0;  // play-time clock: time since the last firing
  double nextCreateTime = 0;  // play-time clock: the wait after the last firing; else when the next is due
  int32_t remainingCount = 0;

  void Fire(Unit* source, typename Kind::Aim aim);
  bool IsRunning() const { return running_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("count", count);
    v("delay", delay);
    v("interval", interval);
    v("destroyWhenDead", destroyWhenDead);
    v("effect", effect);
    if constexpr (kCountsPlayTime) v("scaledByPlaySpeed", scaledByPlaySpeed);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  bool Due();                   // advances the play-time clock
  void RestartClock(float wait);  // the next firing `wait` seconds from now
  void Finish();
  bool armed_ = false;    // set up by a firing, waiting for activation
  bool running_ = false;  // an active copy counting down
};

}  // namespace Varnok::Combat::Effects

VARNOK_COMPOSITE_KINDS(PersistentEffect, PersistentEffect)
