// API.Timer: the script library Varnok.Lua.LibTimer.
// Functions without an adapter raise "not available: API.Timer.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Create", nullptr},
    {"CreateUnscaled", nullptr},
    {"GetNextEvent", nullptr},
    {"Cancel", nullptr},
    {"Pause", nullptr},
    {"Resume", nullptr},
    {"Repeat", nullptr},
    {"RepeatUnscaled", nullptr},
};
}  // namespace

const LuaModuleDef& TimerModule() {
  static const LuaModuleDef def{"Timer", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
