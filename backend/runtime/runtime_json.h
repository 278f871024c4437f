#pragma once
// JSON to Lua values and back, inside the hot-update module's interpreter.
// Only the runtime sources include this (it carries nlohmann/json).
#include <nlohmann/json.hpp>

struct lua_State;

namespace Varnok3 {

// Pushes `value`: objects and arrays as tables, null as the sentinel
// `runtime.json.null` (so arrays keep their length).
void PushJson(lua_State* L, const nlohmann::json& value);
// The value at `index`: a table whose keys are exactly 1..n is an array, one
// with text keys an object; the sentinel and nil are null. Throws
// RuntimeError for what JSON cannot hold (mixed keys, functions, cycles,
// numbers that are not finite).
nlohmann::json LuaToJson(lua_State* L, int index);
// The sentinel value.
void PushJsonNull(lua_State* L);

}  // namespace Varnok3
