#pragma once
#include "combat/health.h"
#include "combat/states/unit_state.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::States {

// Dead: caster, melee and mover are switched off until the unit revives.
class DeadState : public UnitState {
 public:
  explicit DeadState(Unit* owner) : UnitState(owner, StateType::DEAD) {}
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleRevived() override { return StateType::DEFAULT; }

 private:
  void OnRevived(Unit* owner);
  void SetComponentsEnabled(bool enabled);
  Engine::Ref<Components::Health> health_;
};

}  // namespace Varnok::Combat::States
