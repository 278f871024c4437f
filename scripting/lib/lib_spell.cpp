// API.Spell: the script library Varnok.Lua.LibSpell.
// Functions without an adapter raise "not available: API.Spell.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Attach", nullptr},
    {"Boost", nullptr},
    {"CanCast", nullptr},
    {"PreCast", nullptr},
    {"Cast", nullptr},
    {"SetTarget", nullptr},
    {"SetTarget2", nullptr},
};
}  // namespace

const LuaModuleDef& SpellModule() {
  static const LuaModuleDef def{"Spell", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
