#include "scripting/script_sandbox.h"

#include <lua.hpp>

#include <initializer_list>

#include "engine/lua/lua_patterns.h"
#include "scripting/lua_portable_math.h"

namespace Varnok::Lua {

namespace {

// load(chunk [, chunkname]) and loadstring(s [, chunkname]) in text mode.
int TextOnlyLoad(lua_State* L) {
  lua_settop(L, 2);
  lua_pushliteral(L, "t");
  lua_pushvalue(L, lua_upvalueindex(1));  // the library's load
  lua_insert(L, 1);
  lua_call(L, 3, LUA_MULTRET);
  return lua_gettop(L);
}

// Replaces the library table `name` (global and package.loaded) by a new
// table holding only `keep` of its members.
void Reduce(lua_State* L, const char* name, std::initializer_list<const char*> keep) {
  lua_getglobal(L, name);
  lua_newtable(L);
  for (const char* member : keep) {
    lua_getfield(L, -2, member);
    lua_setfield(L, -2, member);
  }
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaded");
  lua_pushvalue(L, -3);
  lua_setfield(L, -2, name);
  lua_pop(L, 2);
  lua_setglobal(L, name);
  lua_pop(L, 1);
}

void RemoveGlobal(lua_State* L, const char* name) {
  lua_pushnil(L);
  lua_setglobal(L, name);
}

}  // namespace

void OpenScriptLibraries(lua_State* L) {
  luaL_openlibs(L);

  for (const char* name : {"dofile", "loadfile"}) RemoveGlobal(L, name);
  lua_getglobal(L, "load");
  lua_pushvalue(L, -1);
  lua_pushcclosure(L, TextOnlyLoad, 1);
  lua_setglobal(L, "load");
  lua_pushcclosure(L, TextOnlyLoad, 1);
  lua_setglobal(L, "loadstring");

  Reduce(L, "os", {"time", "date", "clock", "difftime"});
  Reduce(L, "debug", {"traceback"});
  Reduce(L, "jit", {"version", "version_num", "os", "arch"});

  lua_getglobal(L, "package");
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_getfield(L, -1, "loaded");
  for (const char* name : {"io", "ffi", "jit.opt", "jit.util", "jit.profile"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, name);
  }
  lua_pop(L, 1);
  // Preloaded modules are native ones (ffi, jit.profile, jit.util): none stays.
  lua_getfield(L, -1, "preload");
  for (;;) {
    lua_pushnil(L);
    if (!lua_next(L, -2)) break;
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_rawset(L, -3);
  }
  lua_pop(L, 2);  // preload, package
  RemoveGlobal(L, "io");
  // The budget's hook never fires inside a C pattern search: ours has its own.
  Engine::OpenBoundedPatterns(L);
  OpenPortableMath(L);
}

}  // namespace Varnok::Lua
