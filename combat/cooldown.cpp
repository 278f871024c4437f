/*
 * Runs a countdown that gates casting: Reset starts it, FixedUpdate drains it by cast speed, and
 * Check holds only once it has ended.
 */
#include "combat/cooldown.h"

#include "combat/timing.h"
#include "combat/unit.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat {

VARNOK_DEFINE_TYPE(Cooldown)

float Cooldown::CastSpeed() const {
  const Unit* u = unit_.Get();
  return u ? u->GetCastSpeed() : 1.0f;
}

bool Cooldown::Check() const { return !countingDown_ && CastSpeed() > kCastSpeedCutoff; }

void Cooldown::Reset() {
  countingDown_ = true;
  remainingTime_ = cooldown;
  ResetEvent.Raise(this);
}

void Cooldown::OnEnable() {
  unit_ = GetComponentInParent<Unit>();
  if (resetOnInit) {
    Reset();
  } else {
    countingDown_ = false;
  }
}

void Cooldown::OnDisable() { unit_ = nullptr; }

void Cooldown::FixedUpdate() {
  if (!countingDown_) return;
  // At a steady cast speed of 2, a cooldown of 6 takes 3 seconds.
  remainingTime_ -= Engine::Time::DeltaTime() * CastSpeed();
  if (TimeUp(remainingTime_)) {
    // Cleared before the event, so a handler that calls Reset starts a new countdown that stays
    // running.
    countingDown_ = false;
    ReadyEvent.Raise(this);
  }
}


void Cooldown::HashState(Engine::StateHasher& h) const {
  h.Add(countingDown_, remainingTime_);
}

}  // namespace Varnok::Combat
