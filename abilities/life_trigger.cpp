/*
 * Watches the unit's life and fires the effect when it is above 0 but no higher than triggerRatio
 * times the maximum. isTriggered then blocks further shots until a revival or the next enabling
 * clears it. The health component is stored so that OnDisable detaches both handlers from where
 * they were added.
 */
#include "abilities/life_trigger.h"

#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::Abilities {

VARNOK_DEFINE_TYPE(LifeTrigger)

void LifeTrigger::OnEnable() {
  Ability::OnEnable();
  isTriggered = false;
  Unit* u = unit_.Get();
  Components::Health* h = u ? u->GetHealth() : nullptr;
  if (!h) return;
  h->LifeChangedEvent.Add(this, &LifeTrigger::OnLifeChanged);
  h->RevivedEvent.Add(this, &LifeTrigger::OnRevived);
  health_ = h;
}

void LifeTrigger::OnDisable() {
  if (Components::Health* h = health_.Get()) {
    h->LifeChangedEvent.Remove(this, &LifeTrigger::OnLifeChanged);
    h->RevivedEvent.Remove(this, &LifeTrigger::OnRevived);
  }
  health_ = nullptr;
  Ability::OnDisable();
}

void LifeTrigger::OnLifeChanged(Unit*, float life) {
  Unit* u = unit_.Get();
  if (!u || !health_.Get() || isTriggered || life <= 0.0f) return;
  // With a ratio of 0.5 and a maximum of 200, a life of 101 returns here and 100 fires.
  if (life > u->GetMaxLife() * triggerRatio) return;
  // Marked first: an effect that changes life again must not fire it twice.
  isTriggered = true;
  Effects::UnitEffect::Create(effect.Get(), u, u);
}

void LifeTrigger::OnRevived(Unit*) { isTriggered = false; }

}  // namespace Varnok::Combat::Abilities
