#pragma once
#include "combat/states/alive_state.h"

namespace Varnok::Combat::Components {
class Health;
class Melee;
}  // namespace Varnok::Combat::Components

namespace Varnok::Combat::States {

// Locked in melee with the unit's melee target; may pull fresh opponents in.
class EngagedState : public AliveState {
 public:
  explicit EngagedState(Unit* unit) : AliveState(unit, StateType::ENGAGED) {}
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleTargetFound(Unit* found) override;
  StateType HandleReleaseTarget() override;
  StateType HandleMove() override;

 private:
  void OnTargetFound(Unit* found);
  void OnTargetDied(Unit* dead);
  void SwitchTarget(Unit* to);
  void WatchTarget(Unit* target);
  void UnwatchTarget();

  Engine::Ref<Components::Melee> melee_;
  Engine::Ref<Components::Health> targetHealth_;
};

}  // namespace Varnok::Combat::States
