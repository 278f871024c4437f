// API.Log: the script library Varnok.Lua.LibLog.
// Functions without an adapter raise "not available: API.Log.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"IsDebugBuild", nullptr},
    {"DebugLogError", nullptr},
    {"RecordLuaError", nullptr},
    {"Log", nullptr},
    {"LogTable", nullptr},
    {"Flush", nullptr},
    {"AnalyticsSetUserId", nullptr},
    {"SetUserPropertyNumber", nullptr},
    {"SetUserPropertyString", nullptr},
    {"SetUserPropertyArray", nullptr},
    {"AddUserProperty", nullptr},
    {"AmplitudeLogRevenue", nullptr},
    {"AnalyticsCustomEvent", nullptr},
    {"FacebookLogPurchase", nullptr},
    {"AppsFlyerRichEvent", nullptr},
};
}  // namespace

const LuaModuleDef& LogModule() {
  static const LuaModuleDef def{"Log", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
