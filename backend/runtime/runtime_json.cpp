/*
 * Converts between nlohmann JSON values and Lua values by recursion, one call per nesting level.
 * The public entry points first reserve Lua stack for the deepest nesting allowed, then hand over
 * to the workers, which count the depth and throw RuntimeError past the limit. JSON null travels
 * as a light userdata whose address both directions share, so it survives inside a table, where
 * storing nil would remove the entry.
 */
#include "backend/runtime/runtime_json.h"

#include <lua.hpp>

#include <cmath>
#include <string>

#include "backend/runtime/runtime_domain.h"

namespace Varnok3 {

namespace {
// Its address is the sentinel's identity.
const char kJsonNull = 0;
constexpr int kMaxDepth = 64;

// On success exactly one value is left on top of the stack. A throw from a deeper level leaves the
// unfinished tables of the outer levels there.
void Push(lua_State* L, const nlohmann::json& v, int depth) {
  if (depth > kMaxDepth) throw RuntimeError("JSON nested deeper than 64 levels");
  switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded: PushJsonNull(L); return;
    case nlohmann::json::value_t::boolean: lua_pushboolean(L, v.get<bool>()); return;
    // Lua numbers are doubles, so integers beyond 2^53 lose low bits: 9007199254740993 arrives as
    // 9007199254740992.
    case nlohmann::json::value_t::number_integer: lua_pushnumber(L, static_cast<double>(v.get<int64_t>())); return;
    case nlohmann::json::value_t::number_unsigned: lua_pushnumber(L, static_cast<double>(v.get<uint64_t>())); return;
    case nlohmann::json::value_t::number_float: lua_pushnumber(L, v.get<double>()); return;
    case nlohmann::json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case nlohmann::json::value_t::binary: PushJsonNull(L); return;
    case nlohmann::json::value_t::array: {
      lua_createtable(L, static_cast<int>(v.size()), 0);
      int i = 1;
      for (const auto& e : v) {
        Push(L, e, depth + 1);
        lua_rawseti(L, -2, i++);
      }
      return;
    }
    case nlohmann::json::value_t::object: {
      lua_createtable(L, 0, static_cast<int>(v.size()));
      for (const auto& [key, e] : v.items()) {
        lua_pushlstring(L, key.data(), key.size());
        Push(L, e, depth + 1);
        lua_rawset(L, -3);
      }
      return;
    }
  }
}

bool IsNull(lua_State* L, int index) {
  return lua_isnil(L, index) || (lua_type(L, index) == LUA_TLIGHTUSERDATA && lua_touserdata(L, index) == &kJsonNull);
}

nlohmann::json ToJson(lua_State* L, int index, int depth) {
  if (depth > kMaxDepth) throw RuntimeError("a table nested deeper than 64 levels (or a cycle) cannot be JSON");
  // A negative index is made absolute because the traversal below pushes keys and values, which
  // would shift its meaning: -1 with three values on the stack becomes 3.
  index = index < 0 ? lua_gettop(L) + index + 1 : index;
  if (IsNull(L, index)) return nullptr;
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER: {
      double d = lua_tonumber(L, index);
      if (!std::isfinite(d)) throw RuntimeError("a number that is not finite cannot be JSON");
      // Whole numbers below 2^53 in magnitude go out as integers, so 3 is written as 3 and not
      // 3.0.
      if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) return static_cast<int64_t>(d);
      return d;
    }
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      return std::string(s, n);
    }
    case LUA_TTABLE: {
      size_t length = lua_objlen(L, index);
      size_t count = 0;
      bool textKeys = true;
      lua_pushnil(L);
      while (lua_next(L, index) != 0) {
        ++count;
        if (lua_type(L, -2) != LUA_TSTRING) textKeys = false;
        // Drops the value but keeps the key, which lua_next needs to find the following entry.
        lua_pop(L, 1);
      }
      // An empty table carries no hint of its kind, so an empty JSON array that went through Lua
      // comes back as {}.
      if (count == 0) return nlohmann::json::object();
      if (count == length) {
        nlohmann::json a = nlohmann::json::array();
        for (size_t i = 1; i <= length; ++i) {
          lua_rawgeti(L, index, static_cast<int>(i));
          a.push_back(ToJson(L, -1, depth + 1));
          lua_pop(L, 1);
        }
        return a;
      }
      if (!textKeys) throw RuntimeError("a table with keys other than 1..n or texts cannot be JSON");
      nlohmann::json o = nlohmann::json::object();
      lua_pushnil(L);
      while (lua_next(L, index) != 0) {
        size_t n = 0;
        // The keys must be strings by now: lua_tolstring would convert a number key in place and
        // confuse lua_next.
        const char* k = lua_tolstring(L, -2, &n);
        o[std::string(k, n)] = ToJson(L, -1, depth + 1);
        lua_pop(L, 1);
      }
      return o;
    }
    default: throw RuntimeError(std::string("a ") + lua_typename(L, lua_type(L, index)) + " cannot be JSON");
  }
}
}  // namespace

void PushJsonNull(lua_State* L) { lua_pushlightuserdata(L, const_cast<char*>(&kJsonNull)); }

void PushJson(lua_State* L, const nlohmann::json& value) {
  // Room for the deepest nesting's table and key.
  if (!lua_checkstack(L, 2 * kMaxDepth + 8)) throw RuntimeError("no stack space for the JSON value");
  Push(L, value, 0);
}

nlohmann::json LuaToJson(lua_State* L, int index) {
  if (!lua_checkstack(L, 2 * kMaxDepth + 8)) throw RuntimeError("no stack space for the JSON value");
  return ToJson(L, index, 0);
}

}  // namespace Varnok3
