/*
 * Gives scripts timers, scene-wide ids and handlers for game events. Awake loads the script, takes
 * an id and looks up the handlers; after that the event entry points forward their arguments to a
 * handler slot, turning components into scene objects. FixedUpdate and Update drive the two timer
 * maps through one shared pass that calls back into the script. Standard exceptions are caught at
 * the entry point or timer and logged, so they do not reach the event's source. The id table and
 * the timer scratch array are process-wide and unlocked, so all triggers must run on one thread.
 */
#include "scripting/trigger.h"

#include <fmt/format.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua {

VARNOK_DEFINE_TYPE_NAMED(Trigger, "Varnok.Lua.Trigger")

namespace {

// Process-wide: the triggers of the current scene by id, the next id, the
// scene ids were last handed out in, the next timer id (never reset), and
// the scratch array timer passes snapshot their keys into.
std::vector<Engine::Ref<Trigger>> g_triggerMap;
int32_t g_nextId = 0;
const Engine::Scene* g_lastScene = nullptr;
int32_t g_nextTimerId = 0;
int32_t g_timerIds[Trigger::kMaxTimersPerMap];

// Delays are sums of float steps: a hair of slack keeps a 1 s timer on a
// 0.02 s step from waiting one step more than 50.
constexpr float kDueSlack = 1e-5f;

// A scene that is gone can never be the active scene again, even if a new
// scene later sits at the same address.
void ForgetUnloadedScene(Engine::Scene& scene) {
  if (&scene == g_lastScene) g_lastScene = nullptr;
}

// The static's initializer runs once, so the unload handler is subscribed a single time however
// many triggers allocate ids.
void WatchSceneUnloads() {
  static const bool watching = [] {
    Engine::SceneManager::SceneUnloaded().Add(Engine::Delegate<Engine::Scene&>(&ForgetUnloadedScene));
    return true;
  }();
  (void)watching;
}

// A null component becomes a null object, so a handler such as "OnUnitDied" is still called, with
// null as its argument.
const Engine::Object* SceneObjectOf(const Engine::Component* c) { return c ? c->GetSceneObject() : nullptr; }

}  // namespace

// Catches std::exception and what derives from it. `entry` only labels the log line, as in
// "Trigger.OnMessage: ...".
template <class F>
void Trigger::Guarded(const char* entry, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Engine::Log::Error(fmt::format("Trigger.{0}: {1}", entry, e.what()), GetSceneObject());
  }
}

Trigger* Trigger::GetById(int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= g_triggerMap.size()) return nullptr;
  return g_triggerMap[static_cast<size_t>(id)].Get();
}

// Ids restart at 0 when the active scene differs from the one last seen, and the old table is
// dropped with them. The table grows by one slot per trigger, so the id is also the index: the
// third trigger of a scene gets id 2 and a table of size 3.
void Trigger::AllocateId() {
  WatchSceneUnloads();
  const Engine::Scene* active = &Engine::SceneManager::GetActiveScene();
  if (active != g_lastScene) {
    g_lastScene = active;
    g_nextId = 0;
    g_triggerMap.clear();
  }
  id_ = g_nextId++;
  g_triggerMap.resize(static_cast<size_t>(g_nextId));
  g_triggerMap[static_cast<size_t>(id_)] = this;
}

// The id is still -1 while LoadScript runs, but it is set before the handler call at the end.
void Trigger::Awake() {
  LoadScript();
  AllocateId();
  try {
    for (size_t i = 0; i < kHandlerNames.size(); ++i) eventHandlers_[i] = LookupHandler(kHandlerNames[i]);
  } catch (const std::exception& e) {
    // A lookup that fails midway releases the handlers already found, so the trigger never runs
    // with only part of its event handlers.
    for (auto& h : eventHandlers_) h.Release();
    ReportFailure(e.what());
  }
  CallHandler(Handler(0));
}

void Trigger::OnDestroy() {
  // After a scene change the same id can belong to a trigger of the new scene, so the slot is
  // cleared only if it still holds this one.
  if (id_ >= 0 && static_cast<size_t>(id_) < g_triggerMap.size() &&
      g_triggerMap[static_cast<size_t>(id_)].Unchecked() == this)
    g_triggerMap[static_cast<size_t>(id_)] = nullptr;
  LuaBehaviour::OnDestroy();
}

// ---- timers ----------------------------------------------------------------

int32_t Trigger::CreateTimer(int32_t count, float delay, float interval, bool unscaled, LuaFunction callback) {
  TimerMap& map = unscaled ? unscaledTimers_ : timers_;
  // The limit applies to each map separately, so one trigger can hold 512 game-time and 512
  // real-time timers. It is checked before an id is taken, so a refused timer uses none up.
  if (map.size() >= static_cast<size_t>(kMaxTimersPerMap)) {
    const Engine::SceneObject* so = GetSceneObject();
    throw ScriptError(fmt::format("trigger '{0}' already has {1} {2} timers", so ? so->GetName() : "", kMaxTimersPerMap,
                                  unscaled ? "real-time" : "game-time"));
  }
  const int32_t id = g_nextTimerId++;
  Timer& t = map[id];
  t.count = count;
  t.interval = interval;
  // The delay governs the first firing only; RunTimers loads the interval for the later ones.
  t.timeToNextEvent = delay;
  t.callback = std::move(callback);
  t.paused = false;
  return id;
}

// Both maps draw ids from one counter, so an id is in at most one of them and the search order
// does not matter.
Timer* Trigger::FindTimer(int32_t timerId) {
  if (auto it = timers_.find(timerId); it != timers_.end()) return &it->second;
  if (auto it = unscaledTimers_.find(timerId); it != unscaledTimers_.end()) return &it->second;
  return nullptr;
}

const Timer* Trigger::FindTimer(int32_t timerId) const { return const_cast<Trigger*>(this)->FindTimer(timerId); }

float Trigger::GetNextTimerEvent(int32_t timerId) const {
  const Timer* t = FindTimer(timerId);
  return t ? t->timeToNextEvent : 0.0f;
}

bool Trigger::CancelTimer(int32_t timerId) { return timers_.erase(timerId) > 0 || unscaledTimers_.erase(timerId) > 0; }

bool Trigger::PauseTimer(int32_t timerId) {
  Timer* t = FindTimer(timerId);
  // Pausing leaves the remaining time as it is, and resuming continues from there.
  if (t) t->paused = true;
  return t != nullptr;
}

bool Trigger::ResumeTimer(int32_t timerId) {
  Timer* t = FindTimer(timerId);
  if (t) t->paused = false;
  return t != nullptr;
}

void Trigger::FixedUpdate() { RunTimers(timers_, Engine::Time::DeltaTime()); }
void Trigger::Update() { RunTimers(unscaledTimers_, Engine::Time::UnscaledDeltaTime()); }

// Counts one map down by `delta` and fires what is due, in ascending id order, at most once per
// timer. The ids are copied first because callbacks may add or erase timers. The copy sits in an
// array shared by all triggers, so a callback must not start another pass.
void Trigger::RunTimers(TimerMap& timers, float delta) {
  if (timers.empty()) return;
  // Timers added by callbacks during this pass wait for the next one.
  int n = 0;
  for (const auto& entry : timers) {
    if (n == kMaxTimersPerMap) break;
    g_timerIds[n++] = entry.first;
  }
  for (int i = 0; i < n; ++i) {
    const int32_t id = g_timerIds[i];
    auto it = timers.find(id);
    // An id from the snapshot may have been cancelled by an earlier callback of this pass.
    if (it == timers.end() || it->second.paused) continue;
    it->second.timeToNextEvent -= delta;
    if (it->second.timeToNextEvent <= kDueSlack) {
      FireTimer(id, it->second.callback);
      // The callback may have cancelled it (or anything else).
      it = timers.find(id);
      if (it == timers.end()) continue;
      Timer& t = it->second;
      // With an interval of 1 s and passes of 0.3 s, a timer fires on every fourth pass, so every
      // 1.2 s.
      t.timeToNextEvent = t.interval;  // overshoot is not carried over
      // A count of 3 goes 2, 1, 0 and the timer is erased after its third firing; -1 is never
      // lowered and so repeats.
      if (t.count >= 1) --t.count;
    }
    if (it->second.count == 0) timers.erase(it);  // releases its callback
  }
}

std::string_view Trigger::HandlerName(const LuaFunction& handler) const {
  // The handler is recognised by its address inside the array, so callers must pass the slot
  // itself; a copy falls through to the base class. Slots, kHandlerNames and the EventHandler enum
  // must keep the same order.
  if (&handler >= eventHandlers_.data() && &handler < eventHandlers_.data() + eventHandlers_.size())
    return kHandlerNames[static_cast<size_t>(&handler - eventHandlers_.data())];
  return LuaBehaviour::HandlerName(handler);
}

// A failure is caught per timer, so the rest of the pass still runs and the failed firing counts
// like any other. Without a callback, "OnTimer" gets the id so that the script can tell its timers
// apart.
void Trigger::FireTimer(int32_t timerId, const LuaFunction& callback) {
  try {
    if (callback) {
      Utils::LuaCallbackNoDispose(callback);
    } else {
      CallHandler(eventHandlers_[kOnTimer], timerId);
    }
  } catch (const std::exception& e) {
    Engine::Log::Error(fmt::format("timer {0}: {1}", timerId, e.what()), GetSceneObject());
  }
}

// ---- messages and events ---------------------------------------------------

void Trigger::OnMessage(std::span<const LuaValue> args) {
  Guarded("OnMessage", [&] { CallHandlerWith(eventHandlers_[kOnMessage], args); });
}

void Trigger::OnMessage(std::string_view text) {
  Guarded("OnMessage", [&] { CallHandler(eventHandlers_[kOnMessage], text); });
}

void Trigger::OnCounterChanged(int64_t count) {
  Guarded("OnCounterChanged", [&] { CallHandler(eventHandlers_[kOnCounterChanged], count); });
}

void Trigger::OnFocusChanged(Engine::Object* focused) {
  Guarded("OnFocusChanged", [&] {
    // Leaving early spares the type lookup and the walk up the parents when the script has no
    // handler.
    if (!eventHandlers_[kOnFocusChanged]) return;
    const Engine::SceneObject* target = Utils::GetSceneObject(focused);
    // The unit that owns the focused object, when there is one.
    if (target)
      if (const Engine::TypeInfo* unitType = Engine::TypeRegistry::Find("Unit"))
        for (const Engine::SceneObject* o = target; o; o = o->Parent())
          if (o->GetComponent(*unitType)) {
            target = o;
            break;
          }
    CallHandler(eventHandlers_[kOnFocusChanged], static_cast<const Engine::Object*>(target));
  });
}

void Trigger::OnKillUnit(Engine::Component* victim) {
  Guarded("OnKillUnit", [&] {
    // Only victims that scripts know about (they carry a script component).
    if (!victim || !victim->GetSceneObject()->GetComponent<LuaBehaviour>()) return;
    CallHandler(eventHandlers_[kOnKillUnit], SceneObjectOf(victim));
  });
}

void Trigger::OnBeingDamaged(Engine::Component* source, float amount) {
  Guarded("OnBeingDamaged", [&] {
    // Damage without a source is not reported to the script.
    if (!source) return;
    CallHandler(eventHandlers_[kOnBeingDamaged], SceneObjectOf(source), amount);
  });
}

void Trigger::OnUnitDied(Engine::Component* unit) {
  Guarded("OnUnitDied", [&] { CallHandler(eventHandlers_[kOnUnitDied], SceneObjectOf(unit)); });
}

void Trigger::OnUnitRevived(Engine::Component* unit) {
  Guarded("OnUnitRevived", [&] { CallHandler(eventHandlers_[kOnUnitRevived], SceneObjectOf(unit)); });
}

void Trigger::OnUnitLifeChanged(Engine::Component* unit, float value, float maxLife) {
  Guarded("OnUnitLifeChanged",
          [&] { CallHandler(eventHandlers_[kOnUnitLifeChanged], SceneObjectOf(unit), value, maxLife); });
}

void Trigger::OnUnitMoveFinished(Engine::Component* unit) {
  Guarded("OnUnitMoveFinished", [&] { CallHandler(eventHandlers_[kOnUnitMoveFinished], SceneObjectOf(unit)); });
}

void Trigger::OnCooldownReady(Engine::Component* cooldown) {
  Guarded("OnCooldownReady", [&] { CallHandler(eventHandlers_[kOnCooldownReady], SceneObjectOf(cooldown)); });
}

void Trigger::OnCooldownReset(Engine::Component* cooldown, float duration) {
  Guarded("OnCooldownReset",
          [&] { CallHandler(eventHandlers_[kOnCooldownReset], SceneObjectOf(cooldown), duration); });
}

void Trigger::OnChargeConsume(Engine::Component* charge, int32_t charges, int32_t cost) {
  Guarded("OnChargeConsume",
          [&] { CallHandler(eventHandlers_[kOnChargeConsume], SceneObjectOf(charge), charges, cost); });
}

void Trigger::OnChargeRefill(Engine::Component* charge, int32_t charges, int32_t refillAmount) {
  Guarded("OnChargeRefill",
          [&] { CallHandler(eventHandlers_[kOnChargeRefill], SceneObjectOf(charge), charges, refillAmount); });
}

void Trigger::OnCastSpeedChanged(float value) {
  Guarded("OnCastSpeedChanged", [&] { CallHandler(eventHandlers_[kOnCastSpeedChanged], value); });
}

void Trigger::OnTriggerEnter(Engine::Collider& other) { OnCollision(&other); }

void Trigger::OnCollision(Engine::Object* entering) {
  Guarded("OnCollision", [&] {
    const Engine::SceneObject* so = Utils::GetSceneObject(entering);
    const LuaBehaviour* script = so ? so->GetComponentInParent<LuaBehaviour>() : nullptr;
    // Only volumes that belong to a scripted object count; the script receives the object carrying
    // that script, not the one with the collider.
    if (!script) return;
    CallHandler(eventHandlers_[kOnCollision], static_cast<const Engine::Object*>(script->GetSceneObject()));
  });
}


// The maps iterate in id order, which keeps the sequence stable. Each size goes in before its
// entries, so one timer in the game-time map (1, entry, 0) hashes a different sequence from the
// same timer in the real-time map (0, 1, entry).
void Trigger::HashState(Engine::StateHasher& h) const {
  // The script's own tables are not hashed; what it does to the battle is.
  for (const TimerMap* timers : {&timers_, &unscaledTimers_}) {
    h.Add(static_cast<uint64_t>(timers->size()));
    for (const auto& [id, t] : *timers) {
      h.Add(id);
      h.Add(t.count);
      h.Add(t.timeToNextEvent);
      h.Add(t.paused);
    }
  }
}

}  // namespace Varnok::Lua
