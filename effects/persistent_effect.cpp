/*
 * Repeats an effect on a timer through a pooled copy of the template. Fire loads and arms the copy
 * before activating it, and OnEnable turns that into a running state with the first wait.
 * FixedUpdate then checks source and target, asks Due whether the wait is over, fires and starts
 * the next wait, until Finish returns the copy. With count 3, delay 1 and interval 2 the firings
 * come at about 1, 3 and 5 seconds.
 */
#include "effects/persistent_effect.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

namespace {

// Only copies fired by a unit watch their source.
bool SourceStops(int32_t sourceId, const Engine::Ref<Unit>& source, bool destroyWhenDead) {
  // A zero id marks a copy fired without a source; a non-zero id with a null reference means the
  // source has gone.
  if (sourceId == 0) return false;
  const Unit* u = source.Get();
  return !u || (destroyWhenDead && u->GetState() == States::StateType::DEAD);
}

// The simulation clock: the time of the current (or, between steps, the last)
// physics step, so firings from per-frame code count from the same clock.
double Now() { return Engine::Time::FixedTime(); }

}  // namespace

template <class E>
void PersistentEffect<E>::Fire(Unit* source, typename Kind::Aim aim) {
  PersistentEffect* copy = TakePooledCopy(this);
  if (!copy) return;
  copy->original = this;
  copy->sourceUnit = source;
  copy->sourceId = source ? source->GetInstanceID() : 0;
  copy->target = aim;
  copy->armed_ = true;
  copy->GetSceneObject()->SetActive(true);
}

template <class E>
void PersistentEffect<E>::OnEnable() {
  if (!armed_) return;  // the template itself, or a copy not fired yet
  armed_ = false;
  running_ = true;
  remainingCount = count;
  RestartClock(delay);
}

template <class E>
void PersistentEffect<E>::RestartClock(float wait) {
  if constexpr (kCountsPlayTime) {
    currentPlayTime = 0;
    nextCreateTime = wait;
  } else {
    nextCreateTime = Now() + wait;
  }
}

template <class E>
bool PersistentEffect<E>::Due() {
  if constexpr (kCountsPlayTime) {
    float dt = Engine::Time::DeltaTime();
    // At play speed 2 the wait runs out in half the time.
    if (const Unit* s = sourceUnit.Get(); s && scaledByPlaySpeed) dt *= s->GetPlaySpeed();
    currentPlayTime += dt;
    return Reached(currentPlayTime, static_cast<float>(nextCreateTime));
  } else {
    return Now() + static_cast<double>(kTimeTolerance) >= nextCreateTime;
  }
}

template <class E>
void PersistentEffect<E>::FixedUpdate() {
  if (!running_) return;
  if (SourceStops(sourceId, sourceUnit, destroyWhenDead) || Kind::Lost(target)) {
    Finish();
    return;
  }
  if (Due()) {
    Kind::Fire(effect.Get(), sourceUnit.Get(), Kind::Resolve(target));
    --remainingCount;
    RestartClock(interval);
    if (remainingCount == 0) Finish();
  } else if (remainingCount == 0) {
    // Reached with a count of 0 while the first wait is still running: the copy ends without
    // firing.
    Finish();
  }
}

template <class E>
void PersistentEffect<E>::Finish() {
  // A repeated call must not hand the same copy back twice.
  if (!running_) return;
  running_ = false;
  sourceUnit = nullptr;
  target = {};
  ReturnPooledCopy(original.Get(), this);
}

}  // namespace Varnok::Combat::Effects

VARNOK_DEFINE_COMPOSITE_KINDS(PersistentEffect, PersistentEffect)
