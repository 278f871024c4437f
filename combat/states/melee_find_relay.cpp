/*
 * Subscribes to one Melee at a time and forwards its finds to the unit.
 */
#include "combat/states/melee_find_relay.h"

#include "combat/unit.h"

namespace Varnok::Combat::States {

void MeleeFindRelay::Listen() {
  Components::Melee* m = unit_->GetMelee();
  // Makes repeated calls harmless: when DEFAULT hands over to ENGAGED, the second Listen() finds
  // the subscription in place and adds nothing.
  if (melee_.Get() == m) return;
  Stop();
  if (!m) return;
  m->TargetFoundEvent.Add(this, &MeleeFindRelay::OnFound);
  melee_ = m;
}

void MeleeFindRelay::Stop() {
  if (Components::Melee* m = melee_.Get()) m->TargetFoundEvent.Remove(this, &MeleeFindRelay::OnFound);
  melee_ = nullptr;
}

void MeleeFindRelay::OnFound(Unit* found) {
  StateType s = unit_->GetState();
  if (s == StateType::DEFAULT || s == StateType::ENGAGED) unit_->NotifyTargetFound(found);
}

}  // namespace Varnok::Combat::States
