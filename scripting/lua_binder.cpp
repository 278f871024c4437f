/*
 * Fills a Lua state with the script API by walking a fixed list of module definitions and turning
 * each into a subtable of functions with a constructor and a string conversion. The table being
 * filled stays on top of the Lua stack between steps, so BeginTable and EndTable must stay paired
 * and each push must be consumed.
 */
#include "scripting/lua_binder.h"

#include <lua.hpp>

#include <chrono>
#include <fmt/format.h>
#include <string>

#include "engine/core/log.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_state.h"
#include "scripting/record_fields.h"

namespace Varnok::Lua {

namespace {

using ModuleFn = const LuaModuleDef& (*)();
constexpr ModuleFn kModules[] = {
    AnimatorModule, CameraModule, EffectModule, EventModule,  HttpModule,  ITweenModule, LogModule,   MiscModule,
    ObjectModule,   ReplayKitModule, SocialModule, SoundModule, SpellModule, TimerModule, UIModule,   UnitModule,
};

// A function whose implementation is not in this build.
int NotAvailable(lua_State* L) {
  lua_pushfstring(L, "not available: %s", lua_tostring(L, lua_upvalueindex(1)));
  return lua_error(L);
}

constexpr uint64_t kInstanceTag = 0x314e54534e4b5256ull;  // "VRKNSTN1"

// Library classes hold only static functions; an instance is an empty
// userdata whose fields are the module's.
int NewInstance(lua_State* L) {
  if (lua_gettop(L) != 0)
    return luaL_error(L, "invalid arguments to ctor method: %s.New", lua_tostring(L, lua_upvalueindex(2)));
  // One tag is smaller than an ObjectBox, so ToObjectBox rejects an instance by size and an
  // adapter expecting an engine object refuses it.
  auto* tag = static_cast<uint64_t*>(lua_newuserdata(L, sizeof(uint64_t)));
  *tag = kInstanceTag;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
  return 1;
}

}  // namespace

void LuaBinder::Bind(LuaState& state) {
  auto start = std::chrono::steady_clock::now();
  lua_State* L = state.Raw();
  state.BeginTable("API");
  for (ModuleFn module : kModules) {
    const LuaModuleDef& def = module();
    const std::string className = fmt::format("Varnok.Lua.Lib{0}", def.name);
    state.BeginTable(def.name);
    for (const LuaFunctionDef& f : def.functions) {
      // An entry without a function is still registered, so calling it raises an error with its
      // name.
      state.AddFunction(f.name, f.fn ? f.fn : NotAvailable, fmt::format("API.{0}.{1}", def.name, f.name),
                        fmt::format("{0}.{1}", className, f.name));
    }
    // "New": the instance metatable reads the module's fields.
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, LuaState::ToStringFunction);
    lua_setfield(L, -2, "__tostring");
    lua_pushlstring(L, className.data(), className.size());
    // Pops the metatable and class name into the closure as upvalues 1 and 2, the order
    // NewInstance reads, which leaves the module table at -2 for the next line.
    lua_pushcclosure(L, NewInstance, 2);
    lua_setfield(L, -2, "New");
    lua_pushcfunction(L, LuaState::ToStringFunction);
    lua_setfield(L, -2, "__tostring");
    state.EndTable();
  }
  state.EndTable();
  InstallReadFields(state);

  // Runs after API is closed and the read fields are installed, so the script can use both.
  state.DoString("require(\"Printerr\")", "LuaBinder");

  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Engine::Log::Debug(fmt::format("Register lua type cost time: {0}", seconds));
}

}  // namespace Varnok::Lua
