#include "scripting/lua_bind.h"

#include <fmt/format.h>

namespace Varnok::Lua::Bind {

namespace {

// The error text between the adapter's C++ frames and the Lua error.
std::string& ErrorText() {
  static std::string text;
  return text;
}

// Adapters are registered with two upvalues: the script-facing name
// ("API.Timer.Create") and the library method ("Varnok.Lua.LibTimer.Create").
const char* Upvalue(lua_State* L, int i, const char* fallback) {
  const char* s = lua_tostring(L, lua_upvalueindex(i));
  return s && *s ? s : fallback;
}

}  // namespace

void SetArgError(lua_State* L, const ArgError& e) {
  const char* got = lua_type(L, e.index) == LUA_TUSERDATA && !ToObjectBox(L, e.index)
                        ? "userdata of another kind"
                        : lua_typename(L, lua_type(L, e.index));
  ErrorText() = fmt::format("bad argument #{0} to '{1}' ({2} expected, got {3})", e.index, Upvalue(L, 1, "?"),
                            e.expected, got);
}

void SetArityError(lua_State* L) {
  ErrorText() = fmt::format("invalid arguments to method: {0}", Upvalue(L, 2, "?"));
}

void SetError(const char* message) { ErrorText() = message ? message : "unknown error"; }

int RaiseError(lua_State* L) {
  const std::string& text = ErrorText();
  lua_pushlstring(L, text.data(), text.size());
  return lua_error(L);
}

}  // namespace Varnok::Lua::Bind
