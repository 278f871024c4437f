#include "effects/throttle_effect.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

namespace {

// The simulation clock: the time of the current (or, between steps, the
// last) physics step, whatever the frame time of the caller.
double Now() { return Engine::Time::FixedTime(); }

}  // namespace

template <class E>
void ThrottleEffect<E>::Fire(Unit* source, typename Kind::Aim aim) {
  if (ThrottleEffect* copy = CopyFor(source)) copy->TryCreate(aim);
}

// The template's copy for this source, made and activated on first use.
template <class E>
ThrottleEffect<E>* ThrottleEffect<E>::CopyFor(Unit* source) {
  int32_t key = source ? source->GetInstanceID() : 0;
  auto it = instances.find(key);
  if (it != instances.end())
    if (ThrottleEffect* c = it->second.Get(); c && c->running_) return c;
  ThrottleEffect* copy = TakePooledCopy(this);
  if (!copy) return nullptr;
  copy->original = this;
  copy->sourceUnit = source;
  copy->sourceId = key;
  copy->armed_ = true;
  copy->GetSceneObject()->SetActive(true);
  return copy->running_ ? copy : nullptr;
}

// While firings are held back a new one joins the queue behind them, and the
// queue is served as in a step: otherwise a firing from a component that runs
// before the copy in the step would take the slot of the oldest each interval
// and the queue would never drain.
template <class E>
void ThrottleEffect<E>::TryCreate(typename Kind::Aim aim) {
  if (isQueued && !targets.Empty()) {
    targets.Push(aim);
    Release();
  } else if (MayFireNow()) {
    Kind::Fire(effect.Get(), sourceUnit.Get(), aim);
  } else if (isQueued) {
    targets.Push(aim);
  }
}

template <class E>
void ThrottleEffect<E>::OnEnable() {
  if (!armed_) return;  // the template itself, or a copy not fired yet
  armed_ = false;
  running_ = true;
  lastCreateTime = kNever;
  if (ThrottleEffect* tmpl = original.Get()) tmpl->instances[sourceId] = this;
}

template <class E>
void ThrottleEffect<E>::OnDisable() {
  if (!running_) return;
  running_ = false;
  if (ThrottleEffect* tmpl = original.Get()) {
    auto it = tmpl->instances.find(sourceId);
    if (it != tmpl->instances.end() && it->second.Get() == this) tmpl->instances.erase(it);
  }
}

// False when the firing came too early (and was held back or dropped).
template <class E>
bool ThrottleEffect<E>::MayFireNow() {
  double now = Now();
  if (!IntervalElapsed(now, lastCreateTime, interval)) return false;
  lastCreateTime = now;
  return true;
}

// A copy whose source is gone goes back to the pool.
template <class E>
bool ThrottleEffect<E>::Retired() {
  if (sourceId == 0 || sourceUnit.Get()) return false;
  targets.Clear();
  sourceUnit = nullptr;
  ReturnPooledCopy(original.Get(), this);  // deactivation unregisters it
  return true;
}

template <class E>
void ThrottleEffect<E>::FixedUpdate() {
  if (!running_) return;
  if (Retired()) return;
  Release();
}

// Releases held-back firings, one per interval, catching up within the step.
// At most what was held at the start of the step is released, so a child
// that fires the same throttle again cannot keep the loop going.
template <class E>
void ThrottleEffect<E>::Release() {
  double now = Now();
  double dt = Engine::Time::FixedDeltaTime();
  if (targets.Empty() || !IntervalElapsed(now, lastCreateTime, interval)) return;
  size_t held = targets.Size();
  double t = now;
  for (size_t n = 0; n < held; ++n) {
    lastCreateTime = t;
    Kind::Fire(effect.Get(), sourceUnit.Get(), Kind::Resolve(targets.Pop()));
    if (targets.Empty() || !running_) return;
    if (lastCreateTime + interval < now + dt) {
      t = lastCreateTime + interval;
    } else {
      return;
    }
  }
}

}  // namespace Varnok::Combat::Effects

VARNOK_DEFINE_COMPOSITE_KINDS(ThrottleEffect, ThrottleEffect)
