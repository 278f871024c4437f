// API.ReplayKit: the script library Varnok.Lua.LibReplayKit. Screen
// recording is not supported: every query answers false, LastError nil.
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"

namespace Varnok::Lua {

class LibReplayKit {
 public:
  static bool No() { return false; }
  static const char* LastError() { return nullptr; }
};

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"APIAvailable", Bind::Adapter<&LibReplayKit::No>},
    {"Discard", Bind::Adapter<&LibReplayKit::No>},
    {"IsRecording", Bind::Adapter<&LibReplayKit::No>},
    {"LastError", Bind::Adapter<&LibReplayKit::LastError>},
    {"Preview", Bind::Adapter<&LibReplayKit::No>},
    {"RecordingAvailable", Bind::Adapter<&LibReplayKit::No>},
    {"StartRecording", Bind::Adapter<&LibReplayKit::No>},
    {"StopRecording", Bind::Adapter<&LibReplayKit::No>},
};
}  // namespace

const LuaModuleDef& ReplayKitModule() {
  static const LuaModuleDef def{"ReplayKit", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
