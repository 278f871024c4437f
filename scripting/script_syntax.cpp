#include "scripting/script_syntax.h"

#include <lua.hpp>

#include <memory>

namespace Varnok::Lua {

std::string SyntaxError(std::string_view text, const std::string& chunkName) {
  // A state of its own: compiling runs nothing, so it needs no library.
  std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
  if (!L) return chunkName + ": not enough memory to compile";
  const std::string name = "@" + chunkName;
  if (luaL_loadbuffer(L.get(), text.data(), text.size(), name.c_str()) == 0) return {};
  const char* message = lua_tostring(L.get(), -1);
  return message ? message : chunkName + ": does not compile";
}

}  // namespace Varnok::Lua
