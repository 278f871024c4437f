#pragma once
// Trigger: the script component level and flow scripts are written against.
// A LuaBehaviour with a scene-wide id (0, 1, 2, ... in creation order within
// each active scene), timers counted down in game time (every physics step)
// or real time (every frame), and sixteen optional handlers through which
// messages, combat events and pointer input reach the script.
//
// Each event entry point is one handler of its source event: a subscription
// is a keyed delegate (trigger, entry point) on that event, so the same pair
// added twice runs twice and one removal takes out one entry.
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string_view>

#include "engine/physics/trigger_listener.h"
#include "scripting/lua_behaviour.h"

namespace Varnok::Engine {
class Collider;
class Scene;
}

namespace Varnok::Lua {

// A timer record of a trigger.
struct Timer {
  int32_t count = 0;  // firings left; negative repeats for ever, 0 is expired
  float interval = 0.0f;
  float timeToNextEvent = 0.0f;
  LuaFunction callback;  // called instead of the script's "OnTimer" when set
  bool paused = false;
};

// A trigger collider on the same object feeds "OnCollision": the trigger
// hears every collider that enters that volume.
class Trigger : public LuaBehaviour, public Engine::TriggerListener {
  VARNOK_OBJECT(Trigger, LuaBehaviour)
 public:
  void HashState(Engine::StateHasher& h) const override;
  static constexpr std::array<std::string_view, 16> kHandlerNames = {
      "OnMessage",         "OnCounterChanged",   "OnFocusChanged",  "OnTimer",
      "OnCollision",       "OnKillUnit",         "OnUnitDied",      "OnBeingDamaged",
      "OnUnitRevived",     "OnUnitLifeChanged",  "OnUnitMoveFinished", "OnCooldownReady",
      "OnCooldownReset",   "OnChargeConsume",    "OnChargeRefill",  "OnCastSpeedChanged"};
  // A snapshot of one timer map's keys must fit the shared scratch array.
  static constexpr int kMaxTimersPerMap = 512;

  int32_t GetId() const { return id_; }
  // The trigger with that id in the current scene, or null.
  static Trigger* GetById(int32_t id);

  // A new timer; its id is unique for the life of the process. Throws when
  // the map it goes into already holds kMaxTimersPerMap timers.
  int32_t CreateTimer(int32_t count, float delay, float interval, bool unscaled, LuaFunction callback);
  // Seconds until the timer fires next; 0 when no timer has that id.
  float GetNextTimerEvent(int32_t timerId) const;
  // True when the timer was found (in either map).
  bool CancelTimer(int32_t timerId);
  bool PauseTimer(int32_t timerId);
  bool ResumeTimer(int32_t timerId);
  size_t TimerCount() const { return timers_.size() + unscaledTimers_.size(); }

  // Messages from other components; dropped when the script has no
  // "OnMessage".
  void OnMessage(std::span<const LuaValue> args);
  void OnMessage(std::string_view text);

  // Event entry points. Units, cooldowns and charges reach the script as
  // their scene objects.
  void OnCounterChanged(int64_t count);
  // `focused`: the object that now has pointer focus, or null.
  void OnFocusChanged(Engine::Object* focused);
  void OnKillUnit(Engine::Component* victim);
  void OnBeingDamaged(Engine::Component* source, float amount);
  void OnUnitDied(Engine::Component* unit);
  void OnUnitRevived(Engine::Component* unit);
  // The subscription passes the unit's MaxLife with the new life.
  void OnUnitLifeChanged(Engine::Component* unit, float value, float maxLife);
  void OnUnitMoveFinished(Engine::Component* unit);
  void OnCooldownReady(Engine::Component* cooldown);
  // The subscription passes the cooldown's duration.
  void OnCooldownReset(Engine::Component* cooldown, float duration);
  // The subscriptions pass the charge's current number of charges.
  void OnChargeConsume(Engine::Component* charge, int32_t charges, int32_t cost);
  void OnChargeRefill(Engine::Component* charge, int32_t charges, int32_t refillAmount);
  void OnCastSpeedChanged(float value);
  // Another physics volume entered this trigger's volume.
  void OnCollision(Engine::Object* entering);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter(Engine::Collider& other) override;
  std::string_view HandlerName(const LuaFunction& handler) const override;

 private:
  enum EventHandler {
    kOnMessage, kOnCounterChanged, kOnFocusChanged, kOnTimer, kOnCollision, kOnKillUnit, kOnUnitDied,
    kOnBeingDamaged, kOnUnitRevived, kOnUnitLifeChanged, kOnUnitMoveFinished, kOnCooldownReady,
    kOnCooldownReset, kOnChargeConsume, kOnChargeRefill, kOnCastSpeedChanged
  };
  using TimerMap = std::map<int32_t, Timer>;

  void AllocateId();
  void RunTimers(TimerMap& timers, float delta);
  void FireTimer(int32_t timerId, const LuaFunction& callback);
  Timer* FindTimer(int32_t timerId);
  const Timer* FindTimer(int32_t timerId) const;
  // Runs `body`, writing any failure to the engine's error log.
  template <class F>
  void Guarded(const char* entry, F&& body);

  int32_t id_ = -1;
  std::array<LuaFunction, 16> eventHandlers_;
  TimerMap timers_;
  TimerMap unscaledTimers_;
};

}  // namespace Varnok::Lua
