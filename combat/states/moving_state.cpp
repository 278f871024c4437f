/*
 * Waits for the mover's FinishedEvent and passes it on as a message, which returns the unit to
 * DEFAULT. The mover is remembered so that exit unsubscribes from the one subscribed to on entry.
 */
#include "combat/states/moving_state.h"

#include "combat/mover.h"
#include "combat/unit.h"

namespace Varnok::Combat::States {

void MovingState::OnEnter(StateType previous) {
  AliveState::OnEnter(previous);
  if (Components::Mover* m = unit->GetMover()) {
    m->FinishedEvent.Add(this, &MovingState::OnFinished);
    mover_ = m;
  }
}

void MovingState::OnExit(StateType next) {
  if (Components::Mover* m = mover_.Get()) m->FinishedEvent.Remove(this, &MovingState::OnFinished);
  mover_ = nullptr;
  AliveState::OnExit(next);
}

void MovingState::OnFinished(Unit*) {
  if (IsCurrent()) unit->NotifyMoveFinished();
}

}  // namespace Varnok::Combat::States
