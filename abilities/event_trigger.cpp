/*
 * Turns the health and melee events of a unit into effects. Enabling fires the init effect, then
 * adds one handler per event whose effect is set and records each as a bit in listening_.
 * Disabling goes by those bits and not by the effect fields, so it removes exactly what was added
 * even if an effect was set or cleared in between.
 */
#include "abilities/event_trigger.h"

#include "combat/health.h"
#include "combat/melee.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(EventTrigger)

using Effects::UnitEffect;

void EventTrigger::OnEnable() {
  // Cleared before the init effect runs, so a spawn-once effect fired from there meets a fresh
  // flag.
  hasSpawned = false;
  Ability::OnEnable();
  Unit* u = unit_.Get();
  if (!u) return;
  UnitEffect::Create(initEffect.Get(), u, u);
  // The init effect may have taken the unit away.
  u = unit_.Get();
  // The init effect may also have switched the trigger off; handlers added after OnDisable has run
  // would stay subscribed.
  if (!u || !IsActiveAndEnabled()) return;
  listening_ = 0;
  if (Components::Health* h = u->GetHealth()) {
    // Kept so that OnDisable unsubscribes from this same component, whatever the unit returns by
    // then.
    health_ = h;
    if (damagedEffect.Get()) {
      h->DamagedEvent.Add(this, &EventTrigger::OnDamaged);
      listening_ |= kDamaged;
    }
    if (dodgedEffect.Get()) {
      h->DodgedEvent.Add(this, &EventTrigger::OnDodged);
      listening_ |= kDodged;
    }
    if (missedEffect.Get()) {
      h->MissedEvent.Add(this, &EventTrigger::OnMissed);
      listening_ |= kMissed;
    }
    if (diedEffect.Get()) {
      h->DiedEvent.Add(this, &EventTrigger::OnDied);
      listening_ |= kDied;
    }
    if (revivedEffect.Get()) {
      h->RevivedEvent.Add(this, &EventTrigger::OnRevived);
      listening_ |= kRevived;
    }
  }
  if (Components::Melee* m = u->GetMelee()) {
    melee_ = m;
    if (acquiredEffect.Get()) {
      m->AcquiredEvent.Add(this, &EventTrigger::OnAcquired);
      listening_ |= kAcquired;
    }
    if (releasedEffect.Get()) {
      m->ReleasedEvent.Add(this, &EventTrigger::OnReleased);
      listening_ |= kReleased;
    }
  }
}

void EventTrigger::OnDisable() {
  hasSpawned = false;
  // A component that is gone by now leaves its reference empty, and there is nothing to
  // unsubscribe from.
  if (Components::Melee* m = melee_.Get()) {
    if (listening_ & kReleased) m->ReleasedEvent.Remove(this, &EventTrigger::OnReleased);
    if (listening_ & kAcquired) m->AcquiredEvent.Remove(this, &EventTrigger::OnAcquired);
  }
  if (Components::Health* h = health_.Get()) {
    if (listening_ & kRevived) h->RevivedEvent.Remove(this, &EventTrigger::OnRevived);
    if (listening_ & kDied) h->DiedEvent.Remove(this, &EventTrigger::OnDied);
    if (listening_ & kMissed) h->MissedEvent.Remove(this, &EventTrigger::OnMissed);
    if (listening_ & kDodged) h->DodgedEvent.Remove(this, &EventTrigger::OnDodged);
    if (listening_ & kDamaged) h->DamagedEvent.Remove(this, &EventTrigger::OnDamaged);
  }
  listening_ = 0;
  health_ = nullptr;
  melee_ = nullptr;
  Ability::OnDisable();
}

// Damaged, dodged and missed take the other unit as the source; the remaining handlers ignore the
// event's argument and use the unit as both source and target.
void EventTrigger::OnDamaged(Unit* attacker, float) { UnitEffect::Create(damagedEffect.Get(), attacker, unit_.Get()); }
void EventTrigger::OnDodged(Unit* attacker) { UnitEffect::Create(dodgedEffect.Get(), attacker, unit_.Get()); }
void EventTrigger::OnMissed(Unit* missed) { UnitEffect::Create(missedEffect.Get(), missed, unit_.Get()); }
void EventTrigger::OnDied(Unit*) { UnitEffect::Create(diedEffect.Get(), unit_.Get(), unit_.Get()); }
void EventTrigger::OnRevived(Unit*) { UnitEffect::Create(revivedEffect.Get(), unit_.Get(), unit_.Get()); }
void EventTrigger::OnAcquired(Unit*) { UnitEffect::Create(acquiredEffect.Get(), unit_.Get(), unit_.Get()); }
void EventTrigger::OnReleased(Unit*) { UnitEffect::Create(releasedEffect.Get(), unit_.Get(), unit_.Get()); }

}  // namespace Varnok::Combat::Abilities
