/*
 * Steps through an animation state machine, held as an index into the controller's states plus a
 * time within the current one. Awake fills the parameter table and OnEnable enters a starting
 * state; Update then raises clip events, follows `next` or takes a transition, in that order. The
 * setters write the parameters that Update tests on its transitions. Listeners called along the
 * way may themselves call Play, so Update checks for a changed state before going on.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Animator)

namespace {
// Lives at namespace scope because GetCurrentStateName returns a reference, which must outlive the
// call.
const std::string kNoState;
}

void Animator::Awake() { ResetParameters(); }

void Animator::Rebind() {
  ResetParameters();
  // Must precede OnEnable, which returns early while a state is current. A disabled animator stays
  // stateless until it is enabled.
  state_ = -1;
  stateTime_ = 0;
  if (IsActiveAndEnabled()) OnEnable();
}

void Animator::ResetParameters() {
  parameters_.clear();
  const AnimatorController* c = controller.Get();
  if (!c) return;
  for (const AnimatorParameter& p : c->parameters) {
    Value v;
    v.type = p.type;
    // Integers share the float slot, so they are exact only up to 2^24: 16777217 is stored as
    // 16777216.
    v.number = p.type == AnimatorParameterType::INT ? static_cast<float>(p.defaultInt) : p.defaultFloat;
    v.flag = p.type == AnimatorParameterType::BOOL && p.defaultBool;
    // With emplace, the first of two parameters sharing a name wins.
    parameters_.emplace(p.name, v);
  }
}

void Animator::OnEnable() {
  const AnimatorController* c = controller.Get();
  // Enabling again with a state already current resumes it at its old time and raises no entry
  // notices.
  if (!c || c->states.empty() || state_ >= 0) return;
  int first = c->defaultState.empty() ? 0 : c->FindState(c->defaultState);
  // A default state name that matches nothing falls back to the first state.
  Enter(first < 0 ? 0 : first, 0.0f);
}

const std::string& Animator::GetCurrentStateName() const {
  const AnimatorController* c = controller.Get();
  // The upper bound matters when `controller` is swapped for one with fewer states while state_
  // still holds the old index.
  if (!c || state_ < 0 || state_ >= static_cast<int>(c->states.size())) return kNoState;
  return c->states[static_cast<size_t>(state_)].name;
}

// Expects a valid state index. State and time are set before any callback runs, so behaviours and
// listeners already see the new state; behaviours are told before StateEnteredNotice.
void Animator::Enter(int state, float time) {
  const AnimatorController* c = controller.Get();
  if (!c) return;
  state_ = state;
  stateTime_ = time;
  const AnimatorStateData& s = c->states[static_cast<size_t>(state)];
  // A behaviour that asks for the state it is being told about does not
  // start the state over (and over).
  entering_ = true;
  for (const auto& b : s.behaviours)
    if (StateMachineBehaviour* behaviour = b.Get()) behaviour->OnStateEnter(*this, s.name);
  StateEnteredNotice.Raise(*this, s.name);
  entering_ = false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const AnimatorController* c = controller.Get();
  if (layer != 0) {
    Log::Warning(fmt::format("Animator.Play: layer {} does not exist", layer), GetSceneObject());
    return;
  }
  int state = c ? c->FindState(stateName) : -1;
  if (state < 0) {
    Log::Warning(fmt::format("Animator.Play: state '{}' could not be found", stateName), GetSceneObject());
    return;
  }
  if (entering_ && state == state_) return;
  // Turns the fraction into seconds: 0.5 of a state 2 seconds long starts at 1.0. The fraction is
  // not clamped.
  Enter(state, normalizedTime * c->states[static_cast<size_t>(state)].length);
}

Animator::Value* Animator::FindParameter(std::string_view name, AnimatorParameterType type) {
  auto it = parameters_.find(name);
  // A parameter of another type counts as missing, so SetBool on a trigger warns and leaves it
  // alone.
  if (it == parameters_.end() || it->second.type != type) {
    Log::Warning(fmt::format("Animator: parameter '{}' does not exist", name), GetSceneObject());
    return nullptr;
  }
  return &it->second;
}

// Takes a parameter of any type and logs nothing, which suits conditions tested every frame.
const Animator::Value* Animator::FindParameter(std::string_view name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? nullptr : &it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = FindParameter(name, AnimatorParameterType::BOOL)) v->flag = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Value* v = FindParameter(name, AnimatorParameterType::FLOAT)) v->number = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Value* v = FindParameter(name, AnimatorParameterType::INT)) v->number = static_cast<float>(value);
}
void Animator::SetTrigger(std::string_view name) {
  if (Value* v = FindParameter(name, AnimatorParameterType::TRIGGER)) v->flag = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Value* v = FindParameter(name, AnimatorParameterType::TRIGGER)) v->flag = false;
}
bool Animator::GetBool(std::string_view name) const {
  const Value* v = FindParameter(name);
  return v && v->flag;
}
float Animator::GetFloat(std::string_view name) const {
  const Value* v = FindParameter(name);
  return v ? v->number : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  const Value* v = FindParameter(name);
  return v ? static_cast<int>(v->number) : 0;
}

// An empty condition list holds at once. A condition on an unknown parameter fails, even IF_NOT.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& cond : t.conditions) {
    const Value* v = FindParameter(cond.parameter);
    if (!v) return false;
    bool ok = false;
    switch (cond.mode) {
      case AnimatorConditionMode::IF: ok = v->flag; break;
      case AnimatorConditionMode::IF_NOT: ok = !v->flag; break;
      case AnimatorConditionMode::GREATER: ok = v->number > cond.threshold; break;
      case AnimatorConditionMode::LESS: ok = v->number < cond.threshold; break;
      case AnimatorConditionMode::EQUALS: ok = v->number == cond.threshold; break;
      case AnimatorConditionMode::NOT_EQUAL: ok = v->number != cond.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears the trigger parameters the transition names, so that one SetTrigger does not fire it
// again next frame; bool parameters keep their value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& cond : t.conditions) {
    auto it = parameters_.find(cond.parameter);
    if (it != parameters_.end() && it->second.type == AnimatorParameterType::TRIGGER) it->second.flag = false;
  }
}

void Animator::Update() {
  const AnimatorController* c = controller.Get();
  if (!c || state_ < 0 || state_ >= static_cast<int>(c->states.size())) return;
  int state = state_;
  const AnimatorStateData& s = c->states[static_cast<size_t>(state)];
  float from = stateTime_;
  float to = from + Time::DeltaTime() * speed * s.speed;
  stateTime_ = to;
  // No events are raised when time stands still or runs backward.
  if (to > from) {
    float length = s.length;
    for (const AnimatorClipEvent& e : s.events) {
      // An event listener may have moved to another state; the remaining events belong to the
      // state that was left.
      if (state_ != state) break;
      bool passed = false;
      if (s.loop && length > 0.0f) {
        // The event's moments in this step, one per pass.
        double first = std::ceil((static_cast<double>(from) - e.time) / length) * length + e.time;
        passed = first < to;
      } else {
        // The step includes its start and excludes its end, so an event exactly on the boundary
        // between two steps is raised once, by the later step.
        passed = e.time >= from && e.time < to;
      }
      if (passed) ClipEventNotice.Raise(e.name);
    }
  }
  if (state_ != state) return;
  // Finishing a pass takes precedence over transitions. Time beyond the end is dropped, as the
  // next state starts at 0; an unknown `next` falls through to the transitions.
  if (!s.loop && !s.next.empty() && stateTime_ >= s.length) {
    int next = c->FindState(s.next);
    if (next >= 0) {
      Enter(next, 0.0f);
      return;
    }
  }
  for (const AnimatorTransition& t : c->transitions) {
    // With an empty `from`, the target state itself is excluded, or a condition that stays true
    // would restart it every frame. A named `from` may still lead back to itself.
    bool fromHere = t.from.empty() ? t.to != s.name : t.from == s.name;
    if (!fromHere || !ConditionsHold(t)) continue;
    int target = c->FindState(t.to);
    if (target < 0) continue;
    // Triggers are spent only once the target is known to exist, and before Enter, so a trigger
    // set by an entry callback survives for a later update.
    ConsumeTriggers(t);
    Enter(target, 0.0f);
    return;
  }
}

}  // namespace Varnok::Engine
