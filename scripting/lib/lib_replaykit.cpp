// API.ReplayKit: the script library Varnok.Lua.LibReplayKit.
// Functions without an adapter raise "not available: API.ReplayKit.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"APIAvailable", nullptr},
    {"Discard", nullptr},
    {"IsRecording", nullptr},
    {"LastError", nullptr},
    {"Preview", nullptr},
    {"RecordingAvailable", nullptr},
    {"StartRecording", nullptr},
    {"StopRecording", nullptr},
};
}  // namespace

const LuaModuleDef& ReplayKitModule() {
  static const LuaModuleDef def{"ReplayKit", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
