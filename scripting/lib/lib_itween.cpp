// API.iTween: the script library Varnok.Lua.LibiTween.
// Functions without an adapter raise "not available: API.iTween.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Tween", nullptr},
    {"Play", nullptr},
    {"Stop", nullptr},
};
}  // namespace

const LuaModuleDef& ITweenModule() {
  static const LuaModuleDef def{"iTween", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
