/*
 * Runs a unit's life around a state machine. Waking applies the loaded team and builds the states;
 * after that each Notify method hands its message to the current state, and the state type the
 * handler returns goes through MakeTransition, which exits, switches and enters. The state hash
 * reads plain copies, stateType_ and buffsWord_, so a state change must go through SetCurrentState
 * and a change to buffs must be followed by BuffsChanged.
 */
#include "combat/unit.h"

#include <fmt/format.h>

#include "abilities/buff.h"
#include "abilities/caster.h"
#include "combat/battle_events.h"
#include "combat/actor.h"
#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/states/unit_state.h"
#include "effects/effect.h"
#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Combat {

VARNOK_DEFINE_TYPE(Unit)

using States::StateType;

Unit::Unit() = default;
Unit::~Unit() = default;

namespace {
// An empty cache leads to a fresh lookup on each call, so a component added later is still found.
template <class T>
T* Cached(Engine::Ref<T>& cache, const Unit& unit) {
  if (T* c = cache.Get()) return c;
  T* c = unit.GetSceneObject()->GetComponent<T>();
  cache = c;
  return c;
}
}  // namespace

Components::Actor* Unit::GetActor() const { return Cached(actor_, *this); }
Components::Caster* Unit::GetCaster() const { return Cached(caster_, *this); }
Components::Health* Unit::GetHealth() const { return Cached(health_, *this); }
Components::Melee* Unit::GetMelee() const { return Cached(melee_, *this); }
Components::Mover* Unit::GetMover() const { return Cached(mover_, *this); }

StateType Unit::GetState() const { return state_ ? state_->GetType() : StateType::NONE; }

void Unit::SetCurrentState(States::UnitState* s) {
  state_ = s;
  stateType_ = GetState();
}

void Unit::BuffsChanged() {
  // Starting from the size and mixing in map order, which is by buff type, gives the same word for
  // the same entries however they were added.
  uint64_t word = buffs.size();
  for (const auto& [type, buff] : buffs) {
    word = (word ^ Engine::HashWordOf(type)) * 0x100000001B3ULL;
    word = (word ^ Engine::HashWords<Engine::Ref<Buffs::Buff>>::Of(buff)[0]) * 0x100000001B3ULL;
  }
  buffsWord_ = word;
}

void Unit::SetTeam(Team team) {
  // Checked first, so a refused team leaves the stored team and the layer untouched and raises no
  // event.
  if (!TeamLayers::HasLayer(team))
    throw std::invalid_argument(fmt::format("a unit's team must be ALLY, ENEMY or NEUTRAL, not {}",
                                            static_cast<int>(team)));
  if (team != team_) TeamChangedEvent.Raise(this);
  team_ = team;
  GetSceneObject()->SetLayer(TeamLayers::GetLayer(team));
}

void Unit::Awake() {
  for (const NamedEffect& named : namedEffects) {
    if (!effects.emplace(named.name, named.effect).second)
      Engine::Log::Error(fmt::format("duplicate named effect '{}': the first one is kept", named.name), GetSceneObject());
  }
  try {
    // The team is already stored, so no event is raised; the call is made for the layer. A loaded
    // SELF is logged and the unit goes on waking.
    SetTeam(team_);
  } catch (const std::invalid_argument& e) {
    Engine::Log::Error(e.what(), GetSceneObject());
  }
  BuildStates();
  BattleEvents::UnitAwoken.Raise(this);
}

void Unit::OnDestroy() { BattleEvents::UnitDestroyed.Raise(this); }

void Unit::EnterInitialState() {
  if (state_) state_->OnEnter(StateType::NONE);
}

void Unit::OnEnable() { EnterInitialState(); }

void Unit::OnDisable() {
  // NONE says that no other state follows; state_ is kept, so enabling again re-enters it.
  if (state_) state_->OnExit(StateType::NONE);
}

void Unit::MakeTransition(StateType type) {
  if (type == StateType::NONE || !state_) return;
  // Looked up before OnExit, so a missing transition leaves the current state running, not half
  // exited.
  States::UnitState* next = state_->GetTransition(type);
  if (!next) {
    Engine::Log::Error(fmt::format("no transition from {} to {}", Engine::EnumName(state_->GetType()),
                                   Engine::EnumName(type)),
                       GetSceneObject());
    return;
  }
  StateType previous = state_->GetType();
  // OnExit runs while the old state is still current and gets the new type; OnEnter runs after the
  // switch and gets the old one.
  state_->OnExit(type);
  SetCurrentState(next);
  state_->OnEnter(previous);
}

void Unit::NotifyDied() {
  if (state_) MakeTransition(state_->HandleDied());
}
void Unit::NotifyRevived() {
  if (state_) MakeTransition(state_->HandleRevived());
}
void Unit::NotifyTargetFound(Unit* found) {
  if (state_) MakeTransition(state_->HandleTargetFound(found));
}
void Unit::NotifyTargetAcquired() {
  if (state_) MakeTransition(state_->HandleTargetAcquired());
}
void Unit::NotifyReleaseTarget() {
  if (state_) MakeTransition(state_->HandleReleaseTarget());
}
void Unit::NotifyMove() {
  if (state_) MakeTransition(state_->HandleMove());
}
void Unit::NotifyMoveFinished() {
  if (state_) MakeTransition(state_->HandleMoveFinished());
}


void Unit::HashState(Engine::StateHasher& h) const {
  GetTransform().HashPlacement(h);
  h.Add(team_, stateType_, damageDealt_, damageTaken_, buffsWord_);
  ForEachStat([&h](const char*, const FloatAttribute& stat) { h.Add(stat); }, *this);
}

}  // namespace Varnok::Combat
