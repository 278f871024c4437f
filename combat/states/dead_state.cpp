/*
 * Switches the unit's acting components off on entry and on again on exit, and waits for Health's
 * revived event in between, which it passes to the unit as a message.
 */
#include "combat/states/dead_state.h"

#include "abilities/caster.h"
#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/unit.h"

namespace Varnok::Combat::States {

void DeadState::SetComponentsEnabled(bool enabled) {
  if (enabled) {
    if (auto* m = unit->GetMover()) m->SetEnabled(true);
    if (auto* m = unit->GetMelee()) m->SetEnabled(true);
    if (auto* c = unit->GetCaster()) c->SetEnabled(true);
  } else {
    // Switched off in the reverse of the order used for switching on, so the mover is the last to
    // stop and the first to resume.
    if (auto* c = unit->GetCaster()) c->SetEnabled(false);
    if (auto* m = unit->GetMelee()) m->SetEnabled(false);
    if (auto* m = unit->GetMover()) m->SetEnabled(false);
  }
}

void DeadState::OnEnter(StateType) {
  SetComponentsEnabled(false);
  if (Components::Health* h = unit->GetHealth()) {
    h->RevivedEvent.Add(this, &DeadState::OnRevived);
    health_ = h;
  }
}

void DeadState::OnExit(StateType) {
  if (Components::Health* h = health_.Get()) h->RevivedEvent.Remove(this, &DeadState::OnRevived);
  health_ = nullptr;
  // Runs whatever state comes next, not only after a revival.
  SetComponentsEnabled(true);
}

void DeadState::OnRevived(Unit*) {
  if (IsCurrent()) unit->NotifyRevived();
}

}  // namespace Varnok::Combat::States
