#pragma once
#include "combat/melee.h"
#include "combat/states/alive_state.h"
#include "combat/states/melee_find_relay.h"

namespace Varnok::Combat::States {

// Idle or walking the path, answering the melee search.
class DefaultState : public AliveState {
 public:
  explicit DefaultState(Unit* owner) : AliveState(owner, StateType::DEFAULT) {}
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleTargetFound(Unit* found) override;
  StateType HandleTargetAcquired() override { return StateType::ENGAGED; }
  StateType HandleMove() override { return StateType::MOVING; }
  // Listens to the unit's melee finds while current (shared with ENGAGED).
  void SetMeleeRelay(MeleeFindRelay* relay) { relay_ = relay; }

 private:
  MeleeFindRelay* relay_ = nullptr;
};

}  // namespace Varnok::Combat::States
