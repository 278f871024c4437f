// API.Effect: the script library Varnok.Lua.LibEffect.
// Functions without an adapter raise "not available: API.Effect.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"CreateSimple", nullptr},
    {"CreateAtLocation", nullptr},
    {"CreateAtLocation2", nullptr},
    {"CreateOnUnit", nullptr},
};
}  // namespace

const LuaModuleDef& EffectModule() {
  static const LuaModuleDef def{"Effect", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
