/*
 * Keeps a unit fighting until it has no opponent left. It watches the Health of the current melee
 * target; when that one dies, the unit turns to another attacker or falls back to DEFAULT. Finds
 * made meanwhile pull idle units into the fight, and a change of opponent happens inside this
 * state, without OnExit and OnEnter.
 */
#include "combat/states/engaged_state.h"

#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/states/pairing.h"
#include "combat/unit.h"
#include "combat/unit_snapshot.h"

namespace Varnok::Combat::States {

void EngagedState::OnEnter(StateType previous) {
  AliveState::OnEnter(previous);
  if (relay_) relay_->Listen();
  if (Components::Melee* m = unit->GetMelee()) WatchTarget(m->GetTarget());
}

void EngagedState::OnExit(StateType next) {
  // Without a target the mover goes back to its path instead of following the old opponent.
  if (Components::Mover* mover = unit->GetMover()) mover->target = nullptr;
  UnwatchTarget();
  // DEFAULT listens to the same finds: the subscription carries over.
  if (relay_ && next != StateType::DEFAULT) relay_->Stop();
  if (Components::Melee* m = unit->GetMelee()) {
    m->Release();
    // Being disabled: whoever fights this unit lets go.
    if (next == StateType::NONE) m->ReleaseAll();
  }
  AliveState::OnExit(next);
}

void EngagedState::WatchTarget(Unit* target) {
  UnwatchTarget();
  if (!target) return;
  if (Components::Health* h = target->GetHealth()) {
    h->DiedEvent.Add(this, &EngagedState::OnTargetDied);
    targetHealth_ = h;
  }
}

void EngagedState::UnwatchTarget() {
  if (Components::Health* h = targetHealth_.Get()) h->DiedEvent.Remove(this, &EngagedState::OnTargetDied);
  targetHealth_ = nullptr;
}

void EngagedState::OnTargetDied(Unit* dead) {
  if (!IsCurrent()) return;
  // Only the death of the unit fought now counts; a handler list copied for
  // a raise can still call this after a switch.
  Components::Melee* m = unit->GetMelee();
  if (m && m->GetTarget() && m->GetTarget() == dead) unit->NotifyReleaseTarget();
}

// Since the state itself does not change, the death watch, the melee target and the mover's goal
// have to be moved together here.
void EngagedState::SwitchTarget(Unit* to) {
  UnwatchTarget();
  Components::Melee* m = unit->GetMelee();
  if (!m) return;
  m->Release();
  m->Acquire(to);
  WatchTarget(to);
  WalkTowards(*unit, *to);
}

StateType EngagedState::HandleTargetFound(Unit* found) {
  Unit& a = *unit;
  if (!found || found == unit) return StateType::NONE;
  Unit& b = *found;
  // Only an idle unit is pulled in; one already fighting, moving or dead is left alone.
  if (b.GetState() != StateType::DEFAULT || !CanPair(b) || !CanPair(a)) return StateType::NONE;
  Components::Melee* ma = a.GetMelee();
  b.GetMelee()->Acquire(&a);
  Unit* current = ma->GetTarget();
  Unit* currentsTarget = current && current->GetMelee() ? current->GetMelee()->GetTarget() : nullptr;
  // Example: A chases C while C fights D, and A finds B: A switches to B. If C fights A instead, A
  // stays with C and B walks over to join. With no current target, A also takes B.
  if (current != &b && currentsTarget != &a) {
    // A chases someone who fights another unit: it takes on the fresh one.
    SwitchTarget(&b);
    if (ma->blockTarget) {
      HoldInPlace(b, a);
    } else {
      WalkTowards(b, a);
    }
  } else {
    WalkTowards(b, a);
  }
  b.NotifyTargetAcquired();
  return StateType::NONE;
}

StateType EngagedState::HandleReleaseTarget() {
  Components::Melee* m = unit->GetMelee();
  if (!m) return StateType::DEFAULT;
  Unit* current = m->GetTarget();
  Unit* next = nullptr;
  // Takes the first listed attacker other than the current target. If X and Y attack and X, the
  // current target, dies, Y is next and the unit stays ENGAGED.
  for (const auto& ref : m->GetTargetOf()) {
    Unit* u = ref.Get();
    if (u && u != current) {
      next = u;
      break;
    }
  }
  if (!next) return StateType::DEFAULT;
  SwitchTarget(next);
  return StateType::NONE;
}

StateType EngagedState::HandleMove() {
  // Makes the attackers let go; the unit's own target is released in OnExit.
  if (Components::Melee* m = unit->GetMelee()) m->ReleaseAll();
  return StateType::MOVING;
}

}  // namespace Varnok::Combat::States
