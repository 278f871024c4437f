#pragma once
#include "combat/states/unit_state.h"

namespace Varnok::Combat::States {

// The single state of a dummy unit: entering and leaving do nothing; every
// message is unhandled.
class DummyState : public UnitState {
 public:
  explicit DummyState(Unit* owner) : UnitState(owner, StateType::DEFAULT) {}
  void OnEnter(StateType) override {}
  void OnExit(StateType) override {}
};

}  // namespace Varnok::Combat::States
