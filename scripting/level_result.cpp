/*
 * Copies the global result table of the script into a plain struct, so the caller holds nothing
 * that belongs to the interpreter. ReadLevelResult puts the table on top of the Lua stack, and the
 * small readers then look up one key each and pop what they pushed. That balance matters: each
 * reader expects to find the table on top again.
 */
#include "scripting/level_result.h"

#include <lua.hpp>

#include "scripting/lua_behaviour.h"

namespace Varnok::Lua {

namespace {
// Raw reads: no metamethod of the script's table runs from here.
void PushMember(lua_State* L, const char* key) {
  lua_pushstring(L, key);
  // The key now lies at -1, so the table is at -2. The raw get swaps the key for its value, a net
  // gain of one slot.
  lua_rawget(L, -2);
}

double Number(lua_State* L, const char* key) {
  PushMember(L, key);
  // The type test keeps out numeric strings, which lua_tonumber alone would convert: "12" reads as
  // 0 here.
  double v = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  return v;
}

// Whole numbers; anything out of range (or NaN) reads as 0.
int64_t Integer(lua_State* L, const char* key) {
  const double d = Number(L, key);
  // The cast drops the fraction, so 2.9 gives 2. The bounds lie inside the int64_t range, which
  // keeps the cast defined, and NaN fails both comparisons.
  return d >= -9.0e18 && d <= 9.0e18 ? static_cast<int64_t>(d) : 0;
}

std::string Text(lua_State* L, const char* key) {
  PushMember(L, key);
  std::string v;
  if (lua_type(L, -1) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // Copied with its length before the pop, because Lua may free the string once it is off the
    // stack.
    v.assign(s, n);
  }
  lua_pop(L, 1);
  return v;
}
}  // namespace

std::optional<LevelResult> ReadLevelResult() {
  if (!LuaBehaviour::HasLuaState()) return std::nullopt;
  lua_State* L = LuaBehaviour::GetLuaState().Raw();
  const int top = lua_gettop(L);
  lua_pushstring(L, "level_result");
  lua_rawget(L, LUA_GLOBALSINDEX);
  std::optional<LevelResult> result;
  if (lua_type(L, -1) == LUA_TTABLE) {
    LevelResult r;
    r.waves = Integer(L, "waves");
    r.wavesTotal = Integer(L, "waves_total");
    r.lives = Integer(L, "lives");
    r.gold = Number(L, "gold");
    r.kills = Integer(L, "kills");
    r.leaked = Integer(L, "leaked");
    r.outcome = Text(L, "outcome");
    result = std::move(r);
  }
  lua_settop(L, top);
  return result;
}

}  // namespace Varnok::Lua
