/*
 * Overwrites the trigonometric entries of an interpreter's global math table with wrappers that
 * check their number arguments and call Engine::PortableMath.
 */
#include "scripting/lua_portable_math.h"

#include <lua.hpp>

#include "engine/core/portable_math.h"

namespace Varnok::Lua {
namespace {

namespace PM = Engine::PortableMath;

template <double (*F)(double)>
int Unary(lua_State* L) {
  lua_pushnumber(L, F(luaL_checknumber(L, 1)));
  return 1;
}

int Atan2(lua_State* L) {
  lua_pushnumber(L, PM::Atan2(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
  return 1;
}

}  // namespace

void OpenPortableMath(lua_State* L) {
  static const luaL_Reg kFunctions[] = {
      {"sin", Unary<PM::Sin>},   {"cos", Unary<PM::Cos>},   {"tan", Unary<PM::Tan>}, {"asin", Unary<PM::Asin>},
      {"acos", Unary<PM::Acos>}, {"atan", Unary<PM::Atan>}, {"atan2", Atan2},        {nullptr, nullptr},
  };
  lua_getglobal(L, "math");
  // lua_setfield pops the function it stores, so the math table is back on top after each entry;
  // the null name ends the loop.
  for (const luaL_Reg* f = kFunctions; f->name; ++f) {
    lua_pushcfunction(L, f->func);
    lua_setfield(L, -2, f->name);
  }
  lua_pop(L, 1);
}

}  // namespace Varnok::Lua
