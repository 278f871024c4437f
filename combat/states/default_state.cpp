/*
 * Starts a melee pairing when the search finds an opponent, setting up both fighters before either
 * changes state.
 */
#include "combat/states/default_state.h"

#include "combat/melee.h"
#include "combat/states/pairing.h"
#include "combat/unit.h"

namespace Varnok::Combat::States {

void DefaultState::OnEnter(StateType previous) {
  AliveState::OnEnter(previous);
  if (relay_) relay_->Listen();
}

void DefaultState::OnExit(StateType next) {
  // ENGAGED listens to the same finds: the subscription carries over.
  if (relay_ && next != StateType::ENGAGED) relay_->Stop();
  AliveState::OnExit(next);
}

StateType DefaultState::HandleTargetFound(Unit* found) {
  Unit& a = *unit;
  if (!found || found == unit || !CanPair(a) || !CanPair(*found)) return StateType::NONE;
  Unit& b = *found;
  if (b.GetState() == StateType::DEFAULT) {
    // Acquired before the notification below, because EngagedState::OnEnter reads the melee target
    // to watch its death. A found unit that is not in DEFAULT keeps its own target and only this
    // unit walks.
    b.GetMelee()->Acquire(&a);
    if (a.GetMelee()->blockTarget) {
      HoldInPlace(b, a);
    } else {
      WalkTowards(b, a);
    }
    b.NotifyTargetAcquired();
  }
  a.GetMelee()->Acquire(&b);
  WalkTowards(a, b);
  return StateType::ENGAGED;
}

}  // namespace Varnok::Combat::States
