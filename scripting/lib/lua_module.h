#pragma once
// One script library = one module of the `API` table, defined in its own
// source scripting/lib/lib_<module>.cpp as a static table of functions in
// registration order. A function whose implementation is not built yet has
// no adapter and raises "not available: API.<Module>.<Function>".
#include <span>

struct lua_State;

namespace Varnok::Lua {

using LuaCFunction = int (*)(lua_State*);

struct LuaFunctionDef {
  const char* name;
  LuaCFunction fn;  // null: not available in this build
};

struct LuaModuleDef {
  const char* name;  // "Unit": registered as API.Unit, library class Varnok.Lua.LibUnit
  std::span<const LuaFunctionDef> functions;
};

// The sixteen modules, in registration order.
const LuaModuleDef& AnimatorModule();
const LuaModuleDef& CameraModule();
const LuaModuleDef& EffectModule();
const LuaModuleDef& EventModule();
const LuaModuleDef& HttpModule();
const LuaModuleDef& ITweenModule();
const LuaModuleDef& LogModule();
const LuaModuleDef& MiscModule();
const LuaModuleDef& ObjectModule();
const LuaModuleDef& ReplayKitModule();
const LuaModuleDef& SocialModule();
const LuaModuleDef& SoundModule();
const LuaModuleDef& SpellModule();
const LuaModuleDef& TimerModule();
const LuaModuleDef& UIModule();
const LuaModuleDef& UnitModule();

}  // namespace Varnok::Lua
