/*
 * Turns the unit's own death event into a died message for as long as a living state is current.
 * The Health subscribed to is remembered, so leaving unsubscribes from that same component.
 */
#include "combat/states/alive_state.h"

#include "combat/health.h"
#include "combat/unit.h"

namespace Varnok::Combat::States {

void AliveState::OnEnter(StateType) {
  if (Components::Health* h = unit->GetHealth()) {
    h->DiedEvent.Add(this, &AliveState::OnOwnDied);
    health_ = h;
  }
}

void AliveState::OnExit(StateType) {
  if (Components::Health* h = health_.Get()) h->DiedEvent.Remove(this, &AliveState::OnOwnDied);
  health_ = nullptr;
}

void AliveState::OnOwnDied(Unit*) {
  if (IsCurrent()) unit->NotifyDied();
}

}  // namespace Varnok::Combat::States
