#pragma once
#include "combat/states/alive_state.h"

namespace Varnok::Combat::Components {
class Melee;
}

namespace Varnok::Combat::States {

// Idle or walking the path, answering the melee search.
class DefaultState : public AliveState {
 public:
  explicit DefaultState(Unit* unit) : AliveState(unit, StateType::DEFAULT) {}
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleTargetFound(Unit* found) override;
  StateType HandleTargetAcquired() override { return StateType::ENGAGED; }
  StateType HandleMove() override { return StateType::MOVING; }

 private:
  void OnTargetFound(Unit* found);
  Engine::Ref<Components::Melee> melee_;
};

}  // namespace Varnok::Combat::States
