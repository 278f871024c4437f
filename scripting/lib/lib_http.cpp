// API.Http: the script library Varnok.Lua.LibHttp.
// Functions without an adapter raise "not available: API.Http.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"GetAsync", nullptr},
    {"PostAsync", nullptr},
};
}  // namespace

const LuaModuleDef& HttpModule() {
  static const LuaModuleDef def{"Http", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
