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

void LocationPersistentEffect::OnEnable() {
  if (!armed_) return;
  armed_ = false;
  running_ = true;
  nextCreateTime = Now() + delay;
  remainingCount = count;
}

void LocationPersistentEffect::FixedUpdate() {
  if (!running_) return;
  if (SourceStops(sourceId, sourceUnit, destroyWhenDead)) {
    Finish();
    return;
  }
  double now = Now();
  if (Due(now, nextCreateTime)) {
    LocationEffect::Create(effect.Get(), sourceUnit.Get(), targetLocation);
    --remainingCount;
    nextCreateTime = now + interval;
    if (remainingCount == 0) Finish();
  } else if (remainingCount == 0) {
    Finish();
  }
}

void LocationPersistentEffect::Finish() {
  if (!running_) return;
  running_ = false;
  sourceUnit = nullptr;
  ReturnPooledCopy(original.Get(), this);
}

// ---- simple variant ----

void SimplePersistentEffect::Create(Unit* source) {
  Launch(this, [&](SimplePersistentEffect& c) {
    c.sourceUnit = source;
    c.sourceId = IdOf(source);
    c.armed_ = true;
  });
}

void SimplePersistentEffect::OnEnable() {
  if (!armed_) return;
  armed_ = false;
  running_ = true;
  nextCreateTime = Now() + delay;
  remainingCount = count;
}

void SimplePersistentEffect::FixedUpdate() {
  if (!running_) return;
  if (SourceStops(sourceId, sourceUnit, destroyWhenDead)) {
    Finish();
    return;
  }
  double now = Now();
  if (Due(now, nextCreateTime)) {
    SimpleEffect::Create(effect.Get(), sourceUnit.Get());
    --remainingCount;
    nextCreateTime = now + interval;
    if (remainingCount == 0) Finish();
  } else if (remainingCount == 0) {
    Finish();
  }
}

void SimplePersistentEffect::Finish() {
  if (!running_) return;
  running_ = false;
  sourceUnit = nullptr;
  ReturnPooledCopy(original.Get(), this);
}

}  // namespace Varnok::Combat::Effects
