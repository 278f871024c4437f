#pragma once
// Builds the global `API` table: one module table per script library, in a
// fixed order, each holding its functions in registration order, then "New"
// and "__tostring". Then runs require("Printerr").
namespace Varnok::Lua {

class LuaState;

class LuaBinder {
 public:
  // Throws ScriptError when "Printerr" cannot be required.
  static void Bind(LuaState& state);
};

}  // namespace Varnok::Lua
