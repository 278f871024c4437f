#pragma once
// Settings the binding layer reads. None of the directories decides where
// scripts come from: every script is served from the archive.
#include <string>
#include <string_view>

namespace Varnok::Lua {

struct LuaConst {
  // The socket library is not part of this build: requiring "socket" raises
  // "not available: socket".
  static constexpr bool openLuaSocket = true;
  static constexpr bool openLuaDebugger = false;  // modules keep their plain chunk names
  static constexpr std::string_view osDir = "Android";
  // "{persistent data}/{osDir}/Lua"
  static std::string luaResDir();
  static std::string zbsDir() { return luaResDir() + "/mobdebug/"; }
  // Editor-time source directories under the application data directory.
  static std::string luaDir();
  static std::string bindingsDir();
};

}  // namespace Varnok::Lua
