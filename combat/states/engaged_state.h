#pragma once
#include "combat/health.h"
#include "combat/melee.h"
#include "combat/states/alive_state.h"
#include "combat/states/melee_find_relay.h"

namespace Varnok::Combat::States {

// Locked in melee with the unit's melee target; may pull fresh opponents in.
class EngagedState : public AliveState {
 public:
  explicit EngagedState(Unit* owner) : AliveState(owner, StateType::ENGAGED) {}
  void OnEnter(StateType previous) override;
  void OnExit(StateType next) override;
  StateType HandleTargetFound(Unit* found) override;
  StateType HandleReleaseTarget() override;
  StateType HandleMove() override;
  // Listens to the unit's melee finds while current (shared with DEFAULT).
  void SetMeleeRelay(MeleeFindRelay* relay) { relay_ = relay; }

 private:
  void OnTargetDied(Unit* dead);
  void SwitchTarget(Unit* to);
  void WatchTarget(Unit* target);
  void UnwatchTarget();

  MeleeFindRelay* relay_ = nullptr;
  Engine::Ref<Components::Health> targetHealth_;
};

}  // namespace Varnok::Combat::States
