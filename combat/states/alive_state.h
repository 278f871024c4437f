#pragma once
#include "combat/health.h"
#include "combat/states/unit_state.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::States {

// Base of the living states: while current, the unit's own death makes it DEAD.
class AliveState : public UnitState {
 public:
  using UnitState::UnitState;
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleDied() override { return StateType::DEAD; }

 private:
  void OnOwnDied(Unit* owner);
  Engine::Ref<Components::Health> health_;
};

}  // namespace Varnok::Combat::States
