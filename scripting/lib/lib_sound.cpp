// API.Sound: the script library Varnok.Lua.LibSound.
// Functions without an adapter raise "not available: API.Sound.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Play", nullptr},
    {"Play4", nullptr},
    {"PlayMusic", nullptr},
    {"StopMusic", nullptr},
    {"MuteMusic", nullptr},
    {"MuteSfx", nullptr},
    {"SetListenerVolume", nullptr},
    {"FadeOut", nullptr},
    {"FadeIn", nullptr},
};
}  // namespace

const LuaModuleDef& SoundModule() {
  static const LuaModuleDef def{"Sound", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
