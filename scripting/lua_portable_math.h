#pragma once
// math.sin, cos, tan, asin, acos, atan and atan2 of the scripts' interpreter
// from Engine::PortableMath, so that a level script's angles are the same
// bits on every machine. math.exp, log, pow and the ^ operator stay the
// platform's.
struct lua_State;

namespace Varnok::Lua {

// Replaces those members of the global math table.
void OpenPortableMath(lua_State* L);

}  // namespace Varnok::Lua
