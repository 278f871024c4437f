#pragma once
// Behaviour: a component with an enabled flag and the life-cycle callbacks
// (see docs/lifecycle.md):
//   Awake        once, the first time its object is active in the hierarchy
//   OnEnable     each time it becomes enabled and its object active
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every physics step; Update every frame; LateUpdate after all Updates
//   OnDisable    on the reverse of OnEnable, and before OnDestroy
//   OnDestroy    when destroyed, if Awake ran
#include <type_traits>

#include "engine/scene/component.h"
#include "engine/core/state_hasher.h"
#include "engine/tasks/task.h"

namespace Varnok::Engine {

class Behaviour : public Component {
  VARNOK_OBJECT(Behaviour, Component)
 public:
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy (OnEnable has run).
  bool IsActiveAndEnabled() const { return live_; }
  // Its Awake has run (its object has been active in the hierarchy once).
  bool HasAwoken() const { return awoken_; }

  // Starts a task owned by this behaviour (see engine/tasks/task.h).
  TaskHandle StartTask(Task task);
  void StopTask(TaskHandle handle);
  void StopAllTasks();

  // Feeds the state this behaviour carries between physics steps into the
  // world hash (see Engine::WorldHash and StateHasher): values by their bits,
  // other objects by instance id; Tracked fields cost nothing per hash.
  // Types that hold no simulation state leave it out.
  virtual void HashState(StateHasher&) const {}

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("enabled", enabled_);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetEnabled", &Behaviour::SetEnabled);
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  friend struct HookAccess;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;
  bool destroyNotified_ = false;  // OnDestroy has run
  int32_t hookIndex_[4] = {-1, -1, -1, -1};
  int32_t plainHashIndex_ = -1;  // in the engine's list of behaviours with plain hashed values
};

struct HookAccess {
  // Which of the per-step and per-frame callbacks a type overrides.
  template <class T>
  static constexpr uint32_t Flags() {
    uint32_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) f |= TypeInfo::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) f |= TypeInfo::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) f |= TypeInfo::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::HashState), void (Behaviour::*)(StateHasher&) const>)
      f |= TypeInfo::kHashState;
    return f;
  }
};

}  // namespace Varnok::Engine
