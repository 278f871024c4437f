#pragma once
#include "combat/mover.h"
#include "combat/states/alive_state.h"

namespace Varnok::Combat::States {

// Carrying out a commanded move, deaf to the melee search, until the path ends.
class MovingState : public AliveState {
 public:
  explicit MovingState(Unit* owner) : AliveState(owner, StateType::MOVING) {}
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleMove() override { return StateType::NONE; }
  StateType HandleMoveFinished() override { return StateType::DEFAULT; }

 private:
  void OnFinished(Unit* owner);
  Engine::Ref<Components::Mover> mover_;
};

}  // namespace Varnok::Combat::States
