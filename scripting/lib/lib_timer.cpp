// API.Timer: the script library Varnok.Lua.LibTimer, timers of the trigger
// on an object.
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

// Starts and controls timers that live on an object's trigger; this class keeps none of them
// itself. Create and Repeat, with their unscaled variants, return an id, and the other functions
// take that id together with the same object, since the lookup goes through that object's trigger.
// The unscaled flag and the presence of a callback are all that separates the four ways to start a
// timer.
class LibTimer {
 public:
  // Without a callback a timer fires the script's "OnTimer" handler.
  static int32_t Create(Engine::Object* obj, int32_t count, float delay, float interval) {
    // The empty callback is what selects the "OnTimer" handler; the false before it is the
    // unscaled flag.
    return RequireTrigger(obj).CreateTimer(count, delay, interval, false, {});
  }
  static int32_t CreateUnscaled(Engine::Object* obj, int32_t count, float delay, float interval) {
    return RequireTrigger(obj).CreateTimer(count, delay, interval, true, {});
  }
  static float GetNextEvent(Engine::Object* obj, int32_t timerId) { return RequireTrigger(obj).GetNextTimerEvent(timerId); }
  // The result is the trigger's own answer, passed on unchanged, as it is for Pause and Resume.
  static bool Cancel(Engine::Object* obj, int32_t timerId) { return RequireTrigger(obj).CancelTimer(timerId); }
  static bool Pause(Engine::Object* obj, int32_t timerId) { return RequireTrigger(obj).PauseTimer(timerId); }
  static bool Resume(Engine::Object* obj, int32_t timerId) { return RequireTrigger(obj).ResumeTimer(timerId); }
  // Differs from Create in that the timer calls the given function; count, delay and interval
  // reach the trigger in the same way.
  static int32_t Repeat(Engine::Object* obj, int32_t count, float delay, float interval, LuaFunction callback) {
    return WithCallback(obj, count, delay, interval, false, std::move(callback));
  }
  static int32_t RepeatUnscaled(Engine::Object* obj, int32_t count, float delay, float interval, LuaFunction callback) {
    return WithCallback(obj, count, delay, interval, true, std::move(callback));
  }

 private:
  static int32_t WithCallback(Engine::Object* obj, int32_t count, float delay, float interval, bool unscaled,
                              LuaFunction callback) {
    // An empty callback would be taken as the "OnTimer" form, so without this check a nil would
    // quietly turn Repeat into Create. It comes before the trigger lookup, so a nil callback is
    // reported first even if the object has no trigger.
    if (!callback) throw ScriptError("argument 'callback' must not be nil");
    return RequireTrigger(obj).CreateTimer(count, delay, interval, unscaled, std::move(callback));
  }
};

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Create", Bind::Adapter<&LibTimer::Create>},
    {"CreateUnscaled", Bind::Adapter<&LibTimer::CreateUnscaled>},
    {"GetNextEvent", Bind::Adapter<&LibTimer::GetNextEvent>},
    {"Cancel", Bind::Adapter<&LibTimer::Cancel>},
    {"Pause", Bind::Adapter<&LibTimer::Pause>},
    {"Resume", Bind::Adapter<&LibTimer::Resume>},
    {"Repeat", Bind::Adapter<&LibTimer::Repeat>},
    {"RepeatUnscaled", Bind::Adapter<&LibTimer::RepeatUnscaled>},
};
}  // namespace

const LuaModuleDef& TimerModule() {
  static const LuaModuleDef def{"Timer", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
