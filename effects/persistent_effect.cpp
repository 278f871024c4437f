#include "effects/persistent_effect.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "effects/pooled_copy.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_TYPE(UnitPersistentEffect)
VARNOK_DEFINE_TYPE(LocationPersistentEffect)
VARNOK_DEFINE_TYPE(SimplePersistentEffect)

namespace {

// Only copies fired by a unit watch their source.
bool SourceStops(int32_t sourceId, const Engine::Ref<Unit>& source, bool destroyWhenDead) {
  if (sourceId == 0) return false;
  const Unit* u = source.Get();
  return !u || (destroyWhenDead && u->GetState() == States::StateType::DEAD);
}

int32_t IdOf(const Unit* u) { return u ? u->GetInstanceID() : 0; }

// The simulation clock: the time of the current (or, between steps, the last)
// physics step, so firings from per-frame code count from the same clock.
double Now() { return Engine::Time::FixedTime(); }

bool Due(double now, double mark) { return now + static_cast<double>(kTimeTolerance) >= mark; }

// A copy of the template, set up by `setup`, then activated.
template <class T, class Setup>
void Launch(T* tmpl, Setup&& setup) {
  T* copy = TakePooledCopy(tmpl);
  if (!copy) return;
  copy->original = tmpl;
  setup(*copy);
  copy->GetSceneObject()->SetActive(true);
}

}  // namespace

// Counts in game time from the firing: the first child after `delay`, then
// one every `interval`, `count` in all; the source's loss ends it early.
struct PersistentClock {
  template <class E>
  static void Start(E& e) {
    if (!e.armed_) return;  // the template itself, or a copy not fired yet
    e.armed_ = false;
    e.running_ = true;
    e.nextCreateTime = Now() + e.delay;
    e.remainingCount = e.count;
  }
  template <class E, class Fire>
  static void Step(E& e, Fire&& fire) {
    if (!e.running_) return;
    if (SourceStops(e.sourceId, e.sourceUnit, e.destroyWhenDead)) {
      e.Finish();
      return;
    }
    double now = Now();
    if (Due(now, e.nextCreateTime)) {
      fire();
      --e.remainingCount;
      e.nextCreateTime = now + e.interval;
      if (e.remainingCount == 0) e.Finish();
    } else if (e.remainingCount == 0) {
      e.Finish();
    }
  }
  template <class E>
  static void Finish(E& e) {
    if (!e.running_) return;
    e.running_ = false;
    e.sourceUnit = nullptr;
    ReturnPooledCopy(e.original.Get(), &e);
  }
};

// ---- unit variant ----

void UnitPersistentEffect::Create(Unit* source, Unit* target) {
  Launch(this, [&](UnitPersistentEffect& c) {
    c.sourceUnit = source;
    c.sourceId = IdOf(source);
    c.targetUnit = target;
    c.armed_ = true;
  });
}

void UnitPersistentEffect::OnEnable() {
  if (!armed_) return;  // the template itself, or a copy not fired yet
  armed_ = false;
  running_ = true;
  currentPlayTime = 0;
  nextCreateTime = delay;
  remainingCount = count;
}

void UnitPersistentEffect::FixedUpdate() {
  if (!running_) return;
  if (SourceStops(sourceId, sourceUnit, destroyWhenDead) || !targetUnit.Get()) {
    Finish();
    return;
  }
  float dt = Engine::Time::DeltaTime();
  if (const Unit* s = sourceUnit.Get(); s && scaledByPlaySpeed) dt *= s->GetPlaySpeed();
  currentPlayTime += dt;
  if (Reached(currentPlayTime, nextCreateTime)) {
    UnitEffect::Create(effect.Get(), sourceUnit.Get(), targetUnit.Get());
    --remainingCount;
    currentPlayTime = 0;
    nextCreateTime = interval;
    if (remainingCount == 0) Finish();
  } else if (remainingCount == 0) {
    Finish();
  }
}

void UnitPersistentEffect::Finish() {
  if (!running_) return;
  running_ = false;
  sourceUnit = nullptr;
  targetUnit = nullptr;
  ReturnPooledCopy(original.Get(), this);
}

// ---- location variant ----

void LocationPersistentEffect::Create(Unit* source, Engine::Vector3 target) {
  Launch(this, [&](LocationPersistentEffect& c) {
    c.sourceUnit = source;
    c.sourceId = IdOf(source);
    c.targetLocation = target;
    c.armed_ = true;
  });
}

void LocationPersistentEffect::OnEnable() { PersistentClock::Start(*this); }

void LocationPersistentEffect::FixedUpdate() {
  PersistentClock::Step(*this, [this] { LocationEffect::Create(effect.Get(), sourceUnit.Get(), targetLocation); });
}

void LocationPersistentEffect::Finish() { PersistentClock::Finish(*this); }

// ---- simple variant ----

void SimplePersistentEffect::Create(Unit* source) {
  Launch(this, [&](SimplePersistentEffect& c) {
    c.sourceUnit = source;
    c.sourceId = IdOf(source);
    c.armed_ = true;
  });
}

void SimplePersistentEffect::OnEnable() { PersistentClock::Start(*this); }

void SimplePersistentEffect::FixedUpdate() {
  PersistentClock::Step(*this, [this] { SimpleEffect::Create(effect.Get(), sourceUnit.Get()); });
}

void SimplePersistentEffect::Finish() { PersistentClock::Finish(*this); }


void UnitPersistentEffect::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.AddObject(sourceUnit.Get());
  h.AddObject(targetUnit.Get());
  h.Add(currentPlayTime);
  h.Add(nextCreateTime);
  h.Add(remainingCount);
}

void LocationPersistentEffect::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.AddObject(sourceUnit.Get());
  h.Add(nextCreateTime);
  h.Add(remainingCount);
}

void SimplePersistentEffect::HashState(Engine::StateHasher& h) const {
  h.Add(running_);
  h.AddObject(sourceUnit.Get());
  h.Add(nextCreateTime);
  h.Add(remainingCount);
}

}  // namespace Varnok::Combat::Effects
