// API.Animator: the script library Varnok.Lua.LibAnimator.
// Functions without an adapter raise "not available: API.Animator.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"SetBool", nullptr},
    {"SetFloat", nullptr},
    {"SetInteger", nullptr},
    {"SetTrigger", nullptr},
    {"SetSpeed", nullptr},
    {"Play", nullptr},
    {"Enable", nullptr},
    {"PlaySpine", nullptr},
    {"ListAnimation", nullptr},
};
}  // namespace

const LuaModuleDef& AnimatorModule() {
  static const LuaModuleDef def{"Animator", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
