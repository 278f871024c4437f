#include "effects/throttle_effect.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(UnitThrottleEffect)
VARNOK_DEFINE_TYPE(LocationThrottleEffect)
VARNOK_DEFINE_TYPE(SimpleThrottleEffect)

// What the three variants share; each variant supplies how a held-back firing
// is stored and fired.
struct ThrottleOps {
  // The template's copy for this source, made and activated on first use.
  template <class T>
  static T* CopyFor(T* tmpl, Unit* source) {
    int32_t key = source ? source->GetInstanceID() : 0;
    auto it = tmpl->instances.find(key);
    if (it != tmpl->instances.end())
      if (T* c = it->second.Get(); c && c->running_) return c;
    T* copy = TakePooledCopy(tmpl);
    if (!copy) return nullptr;
    copy->original = tmpl;
    copy->sourceUnit = source;
    copy->sourceId = key;
    copy->armed_ = true;
    copy->GetSceneObject()->SetActive(true);
    return copy->running_ ? copy : nullptr;
  }

  template <class T>
  static void Enabled(T& c) {
    if (!c.armed_) return;  // the template itself, or a copy not fired yet
    c.armed_ = false;
    c.running_ = true;
    c.lastCreateTime = kNever;
    if (T* tmpl = c.original.Get()) tmpl->instances[c.sourceId] = &c;
  }

  template <class T>
  static void Disabled(T& c) {
    if (!c.running_) return;
    c.running_ = false;
    if (T* tmpl = c.original.Get()) {
      auto it = tmpl->instances.find(c.sourceId);
      if (it != tmpl->instances.end() && it->second.Get() == &c) tmpl->instances.erase(it);
    }
  }

  // The simulation clock: the time of the current (or, between steps, the
  // last) physics step, whatever the frame time of the caller.
  static double Now() { return Engine::Time::FixedTime(); }

  // False when the firing came too early (and was held back or dropped).
  template <class T>
  static bool MayFireNow(T& c) {
    double now = Now();
    if (!IntervalElapsed(now, c.lastCreateTime, c.interval)) return false;
    c.lastCreateTime = now;
    return true;
  }

  // A copy whose source is gone goes back to the pool.
  template <class T, class Drop>
  static bool Retired(T& c, Drop&& dropHeldBack) {
    if (c.sourceId == 0 || c.sourceUnit.Get()) return false;
    dropHeldBack();
    c.sourceUnit = nullptr;
    ReturnPooledCopy(c.original.Get(), &c);  // deactivation unregisters it
    return true;
  }

  // Releases held-back firings, one per interval, catching up within the
  // step. At most what was held at the start of the step is released, so a
  // child that fires the same throttle again cannot keep the loop going.
  template <class T, class HasHeld, class FireOldest>
  static void Release(T& c, HasHeld&& hasHeld, size_t held, FireOldest&& fireOldest) {
    double now = Now();
    double dt = Engine::Time::FixedDeltaTime();
    if (!hasHeld() || !IntervalElapsed(now, c.lastCreateTime, c.interval)) return;
    double t = now;
    for (size_t n = 0; n < held; ++n) {
      c.lastCreateTime = t;
      fireOldest();
      if (!hasHeld() || !c.running_) return;
      if (c.lastCreateTime + c.interval < now + dt) {
        t = c.lastCreateTime + c.interval;
      } else {
        return;
      }
    }
  }
};

// ---- unit variant ----

// While firings are held back a new one joins the queue behind them, and the
// queue is served as in a step: otherwise a firing from a component that runs
// before the copy in the step would take the slot of the oldest each interval
// and the queue would never drain.

void UnitThrottleEffect::Create(Unit* source, Unit* target) {
  if (UnitThrottleEffect* copy = ThrottleOps::CopyFor(this, source)) copy->TryCreate(target);
}

void UnitThrottleEffect::TryCreate(Unit* target) {
  if (isQueued && !targets.Empty()) {
    targets.Push(Engine::Ref<Unit>(target));
    Release();
  } else if (ThrottleOps::MayFireNow(*this)) {
    UnitEffect::Create(effect.Get(), sourceUnit.Get(), target);
  } else if (isQueued) {
    targets.Push(Engine::Ref<Unit>(target));
  }
}

void UnitThrottleEffect::OnEnable() { ThrottleOps::Enabled(*this); }
void UnitThrottleEffect::OnDisable() { ThrottleOps::Disabled(*this); }

void UnitThrottleEffect::FixedUpdate() {
  if (!running_) return;
  if (ThrottleOps::Retired(*this, [this] { targets.Clear(); })) return;
  Release();
}

void UnitThrottleEffect::Release() {
  ThrottleOps::Release(
      *this, [this] { return !targets.Empty(); }, targets.Size(),
      [this] { UnitEffect::Create(effect.Get(), sourceUnit.Get(), targets.Pop().Get()); });
}

// ---- location variant ----

void LocationThrottleEffect::Create(Unit* source, Engine::Vector3 target) {
  if (LocationThrottleEffect* copy = ThrottleOps::CopyFor(this, source)) copy->TryCreate(target);
}

void LocationThrottleEffect::TryCreate(Engine::Vector3 target) {
  if (isQueued && !targets.Empty()) {
    targets.Push(target);
    Release();
  } else if (ThrottleOps::MayFireNow(*this)) {
    LocationEffect::Create(effect.Get(), sourceUnit.Get(), target);
  } else if (isQueued) {
    targets.Push(target);
  }
}

void LocationThrottleEffect::OnEnable() { ThrottleOps::Enabled(*this); }
void LocationThrottleEffect::OnDisable() { ThrottleOps::Disabled(*this); }

void LocationThrottleEffect::FixedUpdate() {
  if (!running_) return;
  if (ThrottleOps::Retired(*this, [this] { targets.Clear(); })) return;
  Release();
}

void LocationThrottleEffect::Release() {
  ThrottleOps::Release(
      *this, [this] { return !targets.Empty(); }, targets.Size(),
      [this] { LocationEffect::Create(effect.Get(), sourceUnit.Get(), targets.Pop()); });
}

// ---- simple variant ----

void SimpleThrottleEffect::Create(Unit* source) {
  if (SimpleThrottleEffect* copy = ThrottleOps::CopyFor(this, source)) copy->TryCreate();
}

void SimpleThrottleEffect::TryCreate() {
  if (isQueued && remainingCount > 0) {
    ++remainingCount;
    Release();
  } else if (ThrottleOps::MayFireNow(*this)) {
    SimpleEffect::Create(effect.Get(), sourceUnit.Get());
  } else if (isQueued) {
    ++remainingCount;
  }
}

void SimpleThrottleEffect::OnEnable() { ThrottleOps::Enabled(*this); }
void SimpleThrottleEffect::OnDisable() { ThrottleOps::Disabled(*this); }

void SimpleThrottleEffect::FixedUpdate() {
  if (!running_) return;
  if (ThrottleOps::Retired(*this, [this] { remainingCount = 0; })) return;
  Release();
}

void SimpleThrottleEffect::Release() {
  ThrottleOps::Release(
      *this, [this] { return remainingCount > 0; }, static_cast<size_t>(remainingCount > 0 ? remainingCount : 0),
      [this] {
        --remainingCount;
        SimpleEffect::Create(effect.Get(), sourceUnit.Get());
      });
}


void UnitThrottleEffect::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.Add(sourceId);
  h.Add(lastCreateTime);
  h.Add(static_cast<uint64_t>(targets.Size()));
}

void LocationThrottleEffect::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.Add(sourceId);
  h.Add(lastCreateTime);
  h.Add(static_cast<uint64_t>(targets.Size()));
}

void SimpleThrottleEffect::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.Add(sourceId);
  h.Add(lastCreateTime);
  h.Add(remainingCount);
}

}  // namespace Varnok::Combat::Effects
