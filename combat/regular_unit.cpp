/*
 * Builds the four states of a full unit, wires which state may follow which, and starts the
 * machine in DEFAULT. The states answer messages with a type, and the table filled here turns that
 * type into a state object.
 */
#include "combat/regular_unit.h"

#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/states/dead_state.h"
#include "combat/states/default_state.h"
#include "combat/states/engaged_state.h"
#include "combat/states/melee_find_relay.h"
#include "combat/states/moving_state.h"
#include "effects/effect.h"
#include "engine/core/type_impl.h"

namespace Varnok::Combat {

VARNOK_DEFINE_TYPE(RegularUnit)

RegularUnit::RegularUnit() = default;
// Defined here, where MeleeFindRelay is a complete type, because the unique_ptr has to delete it.
RegularUnit::~RegularUnit() = default;

using States::StateType;

void RegularUnit::BuildStates() {
  // Built once: a second call would add another set of states.
  if (defaultState_) return;
  auto* def = AddState<States::DefaultState>();
  auto* engaged = AddState<States::EngagedState>();
  auto* moving = AddState<States::MovingState>();
  auto* dead = AddState<States::DeadState>();
  meleeRelay_ = std::make_unique<States::MeleeFindRelay>(this);
  def->SetMeleeRelay(meleeRelay_.get());
  engaged->SetMeleeRelay(meleeRelay_.get());
  def->AddTransition(StateType::ENGAGED, engaged);
  def->AddTransition(StateType::MOVING, moving);
  def->AddTransition(StateType::DEAD, dead);
  engaged->AddTransition(StateType::DEFAULT, def);
  engaged->AddTransition(StateType::MOVING, moving);
  engaged->AddTransition(StateType::DEAD, dead);
  // MOVING has no way to ENGAGED, so a commanded move passes through DEFAULT before melee.
  moving->AddTransition(StateType::DEFAULT, def);
  moving->AddTransition(StateType::DEAD, dead);
  dead->AddTransition(StateType::DEFAULT, def);
  defaultState_ = def;
}

void RegularUnit::EnterInitialState() {
  if (!defaultState_) return;
  // Set before OnEnter runs, so IsCurrent() already holds for handlers subscribed there.
  SetCurrentState(defaultState_);
  defaultState_->OnEnter(StateType::NONE);
}

}  // namespace Varnok::Combat
