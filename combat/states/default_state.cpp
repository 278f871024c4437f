#include "combat/states/default_state.h"

#include "combat/melee.h"
#include "combat/states/pairing.h"
#include "combat/unit.h"

namespace Varnok::Combat::States {

void DefaultState::OnEnter(StateType previous) {
  AliveState::OnEnter(previous);
  if (Components::Melee* m = unit->GetMelee()) {
    m->TargetFoundEvent.Add(this, &DefaultState::OnTargetFound);
    melee_ = m;
  }
}

void DefaultState::OnExit(StateType next) {
  if (Components::Melee* m = melee_.Get()) m->TargetFoundEvent.Remove(this, &DefaultState::OnTargetFound);
  melee_ = nullptr;
  AliveState::OnExit(next);
}

void DefaultState::OnTargetFound(Unit* found) {
  if (IsCurrent()) unit->NotifyTargetFound(found);
}

StateType DefaultState::HandleTargetFound(Unit* found) {
  Unit& a = *unit;
  if (!found || found == unit || !CanPair(a) || !CanPair(*found)) return StateType::NONE;
  Unit& b = *found;
  if (b.GetState() == StateType::DEFAULT) {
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
