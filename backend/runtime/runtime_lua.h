#pragma once
// Helpers for the C functions the host gives the module's interpreter; only
// the runtime sources include this (it carries <lua.hpp>).
#include <lua.hpp>

#include <cstdio>
#include <exception>

namespace Varnok3 {

// Runs `body` (which returns its result count) and turns a C++ exception
// into a Lua error once the C++ frames that saw it are gone. `body` must
// not use the raising Lua API (luaL_check*): it throws RuntimeError instead.
template <class F>
int Guarded(lua_State* L, F&& body) {
  char message[1024];
  try {
    return body();
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s", e.what());
  }
  lua_pushstring(L, message);
  return lua_error(L);
}

}  // namespace Varnok3
