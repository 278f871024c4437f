#include "combat/states/unit_state.h"

#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::States {

void UnitState::LogUnhandled(const char* message) const {
  Engine::Log::Error(message, unit ? unit->GetSceneObject() : nullptr);
}

bool UnitState::IsCurrent() const { return unit && unit->GetCurrentState() == this; }

void UnitState::OnEnter(StateType) { LogUnhandled("unhandled enter message"); }
void UnitState::OnExit(StateType) { LogUnhandled("unhandled exit message"); }

StateType UnitState::HandleDied() {
  LogUnhandled("unhandled died message");
  return StateType::NONE;
}
StateType UnitState::HandleRevived() {
  LogUnhandled("unhandled revived message");
  return StateType::NONE;
}
StateType UnitState::HandleTargetFound(Unit*) {
  LogUnhandled("unhandled target found message");
  return StateType::NONE;
}
StateType UnitState::HandleTargetAcquired() {
  LogUnhandled("unhandled target acquired message");
  return StateType::NONE;
}
StateType UnitState::HandleReleaseTarget() {
  LogUnhandled("unhandled release target message");
  return StateType::NONE;
}
StateType UnitState::HandleMove() {
  LogUnhandled("unhandled move message");
  return StateType::NONE;
}
StateType UnitState::HandleMoveFinished() {
  LogUnhandled("unhandled move finished message");
  return StateType::NONE;
}

bool UnitState::AddTransition(StateType t, UnitState* s) { return transitions_.emplace(t, s).second; }

UnitState* UnitState::GetTransition(StateType t) const {
  auto it = transitions_.find(t);
  return it == transitions_.end() ? nullptr : it->second;
}

}  // namespace Varnok::Combat::States
