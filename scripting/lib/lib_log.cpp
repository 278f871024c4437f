// API.Log: the script library Varnok.Lua.LibLog: the engine's error log, the
// rolling file log and the analytics service behind the event logger.
#include <lua.hpp>

#include <ctime>
#include <fmt/format.h>
#include <string>

#include "logging/event_logger.h"
#include "logging/logger.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"

namespace Varnok::Lua {

namespace {

// Local time as "yyyy-MM-dd HH:mm:ss".
std::string LocalTimestamp() {
  // The clock is read on every call, so two lines written a second apart carry different stamps.
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, whereas localtime would hand back a static buffer
  // shared by the whole process.
  localtime_r(&now, &local);
  // The format gives 19 characters for a four-digit year, as in "2031-04-09 17:05:33", and the
  // terminator makes 20, so 32 bytes leave room.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Walks a table's entries in its traversal order.
template <class F>
void ForEachEntry(const LuaTable& table, F&& f) {
  // A table without a Lua state has nothing to walk: f is then not called and the stack stays
  // untouched.
  lua_State* L = table.State();
  if (!L) return;
  table.Push(L);
  // The absolute index is kept because keys and values are pushed above the table, which would
  // shift a relative index.
  const int t = lua_gettop(L);
  // A nil key asks lua_next for the first entry.
  lua_pushnil(L);
  while (lua_next(L, t) != 0) {
    // f gets the key at -2 and the value at -1. Both are relative, so f must leave the stack as it
    // found it, and it must not turn a number key into a string in place, or the next lua_next
    // loses its position.
    f(L, -2, -1);
    // Only the value is popped; lua_next needs the key to find the following entry.
    lua_pop(L, 1);
  }
  lua_settop(L, t - 1);
}

// Keeps numbers and booleans typed for the event and turns the rest into text: 3 goes out as the
// double 3.0, true as a bool, "3" as the string it is.
Varnok3::EventValue ToEventValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER:
      return static_cast<double>(lua_tonumber(L, index));
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) != 0;
    default:
      return LuaState::ToText(L, index);
  }
}

}  // namespace

class LibLog {
 public:
  static bool IsDebugBuild() { return Engine::Log::IsDevelopmentBuild(); }
  // A nil message is logged as the word "nil", so the call still leaves a trace.
  static void DebugLogError(LuaString message) { Engine::Log::Error(message ? *message : "nil"); }
  static void RecordLuaError(LuaString message) { Engine::Log::Error(message ? *message : "nil"); }

  static void Log(LuaString message) {
    // Here nil leaves the text empty: the line is the time stamp and a space, unlike the "nil" of
    // the two functions above.
    Logging::Logger::Log(fmt::format("{0} {1}", LocalTimestamp(), message ? *message : std::string_view()));
  }

  // {"key":"value",...,"KestrelScene":"...","Timestamp":"...","UserID":"..."}
  // on one line; plain text conversion, no escaping.
  static void LogTable(LuaTable table) {
    // A table {hp = 5} in a scene named Arena starts the line as {"hp":"5","KestrelScene":"Arena",
    // so numbers are quoted too.
    std::string line = "{";
    bool first = true;
    auto add = [&](std::string_view key, std::string_view value) {
      // The comma goes before each pair but the first, whether that pair comes from the table or,
      // when the table is empty, is KestrelScene.
      if (!first) line += ',';
      first = false;
      line += fmt::format("\"{0}\":\"{1}\"", key, value);
    };
    ForEachEntry(table, [&](lua_State* L, int k, int v) { add(LuaState::ToText(L, k), LuaState::ToText(L, v)); });
    add("KestrelScene", Engine::SceneManager::GetActiveScene().GetName());
    add("Timestamp", LocalTimestamp());
    // Without a device id the field is still written, with an empty value.
    add("UserID", Varnok3::Logger::GetDeviceId().value_or(""));
    line += '}';
    Logging::Logger::Log(line);
  }

  static void Flush() { Logging::Logger::Flush(); }

  static void AnalyticsSetUserId(LuaString) {}

  static void SetUserPropertyNumber(LuaString propertyName, double propertyValue) {
    std::string_view name = RequireString(propertyName, "propertyName");
    // The name is checked before the logger is looked up, so a bad name is handled the same with
    // or without a logger. Without one the property is dropped silently.
    if (Varnok3::Logger* logger = Varnok3::Logger::Instance()) logger->SetUserProperty(name, propertyValue);
  }
  static void SetUserPropertyString(LuaString propertyName, LuaString propertyValue) {
    std::string_view name = RequireString(propertyName, "propertyName");
    if (Varnok3::Logger* logger = Varnok3::Logger::Instance())
      logger->SetUserProperty(name, propertyValue ? *propertyValue : std::string_view());
  }
  // The analytics client has no array, additive or revenue properties; a
  // build without them makes these do nothing.
  static void SetUserPropertyArray(LuaString propertyName, LuaTable) { RequireString(propertyName, "propertyName"); }
  static void AddUserProperty(LuaString propertyName, double) { RequireString(propertyName, "propertyName"); }
  static void AmplitudeLogRevenue(LuaString productID, int32_t quantity, double price) {}

  // The table's string-keyed entries become the event's properties.
  static void AnalyticsCustomEvent(LuaString eventName, LuaTable table) {
    std::string_view name = RequireString(eventName, "eventName");
    Varnok3::EventParams params;
    ForEachEntry(table, [&](lua_State* L, int k, int v) {
      // The type test comes first because lua_tostring converts a number key in place, which would
      // upset the traversal. Entries with other keys, such as the list part of a table, are left
      // out.
      if (lua_type(L, k) == LUA_TSTRING) params.emplace_back(lua_tostring(L, k), ToEventValue(L, v));
    });
    // The entries have been read into params by now, and nothing below needs the table.
    table.Release();
    Varnok3::Logger::ReportEvent(name, params);
  }

  static void FacebookLogPurchase(double price, LuaString currency, LuaTable) {}
  static void AppsFlyerRichEvent(LuaString eventName, LuaTable table) {}
};

namespace {
// Every name here has an adapter, even those whose functions have empty bodies, so scripts can
// call them without getting the "not available" error.
constexpr LuaFunctionDef kFunctions[] = {
    {"IsDebugBuild", Bind::Adapter<&LibLog::IsDebugBuild>},
    {"DebugLogError", Bind::Adapter<&LibLog::DebugLogError>},
    {"RecordLuaError", Bind::Adapter<&LibLog::RecordLuaError>},
    {"Log", Bind::Adapter<&LibLog::Log>},
    {"LogTable", Bind::Adapter<&LibLog::LogTable>},
    {"Flush", Bind::Adapter<&LibLog::Flush>},
    {"AnalyticsSetUserId", Bind::Adapter<&LibLog::AnalyticsSetUserId>},
    {"SetUserPropertyNumber", Bind::Adapter<&LibLog::SetUserPropertyNumber>},
    {"SetUserPropertyString", Bind::Adapter<&LibLog::SetUserPropertyString>},
    {"SetUserPropertyArray", Bind::Adapter<&LibLog::SetUserPropertyArray>},
    {"AddUserProperty", Bind::Adapter<&LibLog::AddUserProperty>},
    {"AmplitudeLogRevenue", Bind::Adapter<&LibLog::AmplitudeLogRevenue>},
    {"AnalyticsCustomEvent", Bind::Adapter<&LibLog::AnalyticsCustomEvent>},
    {"FacebookLogPurchase", Bind::Adapter<&LibLog::FacebookLogPurchase>},
    {"AppsFlyerRichEvent", Bind::Adapter<&LibLog::AppsFlyerRichEvent>},
};
}  // namespace

const LuaModuleDef& LogModule() {
  static const LuaModuleDef def{"Log", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
