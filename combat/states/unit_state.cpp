/*
 * Supplies the defaults that concrete states override and the table that maps a state type to the
 * state object to switch to. The table holds plain pointers and does not own the states.
 */
#include "combat/states/unit_state.h"

#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat::States {

void UnitState::LogUnhandled(const char* message) const {
  Engine::Log::Error(message, unit ? unit->GetSceneObject() : nullptr);
}

// A unit has one current state at a time, so a handler left over from a previous state gets false
// here and does nothing.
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

bool UnitState::AddTransition(StateType t, UnitState* s) {
  const auto i = static_cast<size_t>(t);
  // The cast turns a negative type into a huge index, so one comparison covers both ends of the
  // range.
  if (i >= kTypes || (added_ & (1u << i))) return false;
  // ENGAGED is 2, so it sets bit value 4 and a second ENGAGED entry is refused, even if the first
  // pointer was null.
  added_ |= 1u << i;
  transitions_[i] = s;
  return true;
}

UnitState* UnitState::GetTransition(StateType t) const {
  const auto i = static_cast<size_t>(t);
  // Null means that no transition was added for the type, or that it is out of range.
  return i < kTypes ? transitions_[i] : nullptr;
}

}  // namespace Varnok::Combat::States
