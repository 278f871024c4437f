/*
 * Provides Lua's string.find, match, gmatch and gsub on top of PatternMatcher, with a limit on the
 * work one call may do. OpenBoundedPatterns stores the budget as upvalues of each function, and
 * each call turns it into a step count from the subject's length. The functions try the matcher at
 * one start offset after another, check its error after each try, and push captures or build the
 * replaced text from the result. Offsets are zero-based with an exclusive end inside, and become
 * Lua's one-based inclusive positions only when pushed.
 */
#include "engine/lua/lua_patterns.h"

#include <lua.hpp>

#include <cstring>
#include <limits>
#include <string_view>

#include "engine/lua/pattern_matcher.h"

// Every function here raises Lua errors (a longjmp) only while the frames
// between it and Lua hold trivially destructible locals: string views, a
// PatternMatcher, a luaL_Buffer.

namespace Varnok::Engine {

uint64_t PatternBudget::StepsFor(size_t subjectLength) const {
  const uint64_t max = std::numeric_limits<uint64_t>::max();
  // Dividing first avoids overflow in the product and the sum; a budget too large for 64 bits
  // becomes the maximum. With the defaults, 1000 bytes give 1,000,000 + 256 * 1000 = 1,256,000
  // steps.
  if (stepsPerByte != 0 && subjectLength > (max - baseSteps) / stepsPerByte) return max;
  return baseSteps + stepsPerByte * subjectLength;
}

namespace {

// Upvalues of every function: the budget's base and per-byte steps.
constexpr int kBaseUpvalue = 1, kPerByteUpvalue = 2;

uint64_t StepsFor(lua_State* L, size_t subjectLength, int baseIndex = lua_upvalueindex(kBaseUpvalue),
                  int perByteIndex = lua_upvalueindex(kPerByteUpvalue)) {
  PatternBudget budget{static_cast<uint64_t>(lua_tonumber(L, baseIndex)),
                       static_cast<uint64_t>(lua_tonumber(L, perByteIndex))};
  return budget.StepsFor(subjectLength);
}

std::string_view CheckString(lua_State* L, int arg) {
  size_t n = 0;
  const char* s = luaL_checklstring(L, arg, &n);
  return {s, n};
}

// init counted from the end when negative, as an offset clamped to the subject.
size_t StartOffset(lua_State* L, int arg, size_t length) {
  lua_Integer init = luaL_optinteger(L, arg, 1);
  // For length 5, -1 becomes 5 and so offset 4, while -9 becomes -3 and is clamped to 0. An init
  // past the end gives offset 5, where an empty match is still possible.
  if (init < 0) init += static_cast<lua_Integer>(length) + 1;
  if (init < 1) return 0;
  return static_cast<size_t>(init) > length ? length : static_cast<size_t>(init - 1);
}

bool HasSpecials(std::string_view pattern) {
  // Without any of these the pattern stands for its own text, so find can use the plain search.
  return pattern.find_first_of("^$*+?.([%-") != std::string_view::npos;
}

// The message goes through "%s" because it can itself contain a '%', as in the one about '%f'.
int RaiseMatcherError(lua_State* L, const PatternMatcher& m) { return luaL_error(L, "%s", m.Error()); }

// Capture i of the match [at, end); with no captures, "capture 0" is the match.
void PushCapture(lua_State* L, const PatternMatcher& m, std::string_view subject, int i, size_t at, size_t end) {
  // Lets "%1" in a gsub replacement mean the whole match when the pattern has no captures; a
  // higher index is an error.
  if (i >= m.CaptureCount()) {
    if (i != 0) luaL_error(L, "invalid capture index");
    lua_pushlstring(L, subject.data() + at, end - at);
    return;
  }
  const PatternMatcher::Capture& c = m.CaptureAt(i);
  // luaL_error does not return, so the negative marker never reaches the length cast below.
  if (c.length == PatternMatcher::Capture::kOpen) luaL_error(L, "unfinished capture");
  if (c.length == PatternMatcher::Capture::kPosition)
    lua_pushinteger(L, static_cast<lua_Integer>(c.start) + 1);
  else
    lua_pushlstring(L, subject.data() + c.start, static_cast<size_t>(c.length));
}

// The captures, or the whole match when there are none and `wholeIfNone`.
int PushCaptures(lua_State* L, const PatternMatcher& m, std::string_view subject, size_t at, size_t end,
                 bool wholeIfNone) {
  const int n = m.CaptureCount() == 0 && wholeIfNone ? 1 : m.CaptureCount();
  luaL_checkstack(L, n, "too many captures");
  for (int i = 0; i < n; ++i) PushCapture(L, m, subject, i, at, end);
  return n;
}

int FindOrMatch(lua_State* L, bool find) {
  const std::string_view subject = CheckString(L, 1), pattern = CheckString(L, 2);
  const size_t init = StartOffset(L, 3, subject.size());
  if (find && (lua_toboolean(L, 4) || !HasSpecials(pattern))) {
    // A plain search; memmem is linear in the subject.
    const void* hit = pattern.empty() ? subject.data() + init
                                      : memmem(subject.data() + init, subject.size() - init, pattern.data(), pattern.size());
    if (!hit) {
      lua_pushnil(L);
      return 1;
    }
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - subject.data());
    lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
    lua_pushinteger(L, static_cast<lua_Integer>(at + pattern.size()));
    return 2;
  }
  // One matcher serves every start offset, so the budget covers the whole search and not each try.
  PatternMatcher m(subject, pattern, StepsFor(L, subject.size()));
  // An anchored pattern is matched from its second character, and only at init.
  const bool anchored = !pattern.empty() && pattern.front() == '^';
  for (size_t at = init;; ++at) {
    const ptrdiff_t end = m.MatchAt(at, anchored ? 1 : 0);
    if (m.Error()) return RaiseMatcherError(L, m);
    if (end != PatternMatcher::kNoMatch) {
      const auto e = static_cast<size_t>(end);
      if (!find) return PushCaptures(L, m, subject, at, e, true);
      // For find("hello", "l+") the match is [2, 4), pushed as 3 and 4: the exclusive end equals
      // the one-based last position.
      lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
      lua_pushinteger(L, end);
      return 2 + PushCaptures(L, m, subject, at, e, false);
    }
    // The offset just past the last byte is tried too, so that "$" or an empty match can succeed
    // there.
    if (anchored || at >= subject.size()) break;
  }
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int Match(lua_State* L) { return FindOrMatch(L, false); }

// The iterator of gmatch. Upvalues: the budget, the subject, the pattern and
// the offset where the next search starts. A '^' is no anchor here.
int GmatchStep(lua_State* L) {
  size_t sn = 0, pn = 0;
  // The closure's upvalues keep both strings alive, so the views stay valid between steps.
  const char* s = lua_tolstring(L, lua_upvalueindex(3), &sn);
  const char* p = lua_tolstring(L, lua_upvalueindex(4), &pn);
  const std::string_view subject(s, sn), pattern(p, pn);
  const auto from = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(5)));
  // A new matcher each time: every step of the iteration gets the full budget.
  PatternMatcher m(subject, pattern, StepsFor(L, sn));
  for (size_t at = from; at <= sn; ++at) {
    const ptrdiff_t end = m.MatchAt(at);
    if (m.Error()) return RaiseMatcherError(L, m);
    if (end == PatternMatcher::kNoMatch) continue;
    const auto e = static_cast<size_t>(end);
    // After an empty match the next search starts one further on.
    lua_pushinteger(L, static_cast<lua_Integer>(e == at ? at + 1 : e));
    lua_replace(L, lua_upvalueindex(5));
    return PushCaptures(L, m, subject, at, e, true);
  }
  // An offset past the end keeps the loop from running, so further calls return nothing at once.
  lua_pushinteger(L, static_cast<lua_Integer>(sn) + 1);
  lua_replace(L, lua_upvalueindex(5));
  return 0;
}

int Gmatch(lua_State* L) {
  CheckString(L, 1);
  CheckString(L, 2);
  // Drops extra arguments, so that the upvalues are counted from a known stack.
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(kBaseUpvalue));
  lua_pushvalue(L, lua_upvalueindex(kPerByteUpvalue));
  // The two inserts move the budget below the strings: (subject, pattern, base, per byte) becomes
  // (base, per byte, subject, pattern), the order GmatchStep reads. The start offset follows as
  // the fifth.
  lua_insert(L, 1);
  lua_insert(L, 1);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &GmatchStep, 5);
  return 1;
}

// What replaces the match [at, end) in gsub, added to b.
void AddReplacement(lua_State* L, luaL_Buffer* b, const PatternMatcher& m, std::string_view subject, size_t at,
                    size_t end, int replType) {
  if (replType == LUA_TSTRING || replType == LUA_TNUMBER) {
    size_t rn = 0;
    const char* r = lua_tolstring(L, 3, &rn);
    for (size_t i = 0; i < rn; ++i) {
      if (r[i] != '%') {
        luaL_addchar(b, r[i]);
        continue;
      }
      ++i;
      const char d = i < rn ? r[i] : '\0';
      if (d < '0' || d > '9') {
        luaL_addchar(b, d);  // "%%" is '%'; any other escaped character stands for itself
      } else if (d == '0') {
        luaL_addlstring(b, subject.data() + at, end - at);
      } else {
        // "%1" is capture 0. The pushed value is taken off the stack by luaL_addvalue, which the
        // buffer needs before anything else is added.
        PushCapture(L, m, subject, d - '1', at, end);
        luaL_addvalue(b);
      }
    }
    return;
  }
  if (replType == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    const int n = PushCaptures(L, m, subject, at, end, true);
    lua_call(L, n, 1);
  } else {
    // A table is looked up by the first capture, or by the whole match when there is none. Like
    // the function call, this leaves exactly one value on the stack.
    PushCapture(L, m, subject, 0, at, end);
    lua_gettable(L, 3);
  }
  if (!lua_toboolean(L, -1)) {  // false or nil: the match stays
    lua_pop(L, 1);
    lua_pushlstring(L, subject.data() + at, end - at);
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int Gsub(lua_State* L) {
  const std::string_view subject = CheckString(L, 1), pattern = CheckString(L, 2);
  const int replType = lua_type(L, 3);
  // The default is the most matches there can be: one at each byte and one at the end.
  const lua_Integer maxReplacements = luaL_optinteger(L, 4, static_cast<lua_Integer>(subject.size()) + 1);
  luaL_argcheck(L, replType == LUA_TNUMBER || replType == LUA_TSTRING || replType == LUA_TFUNCTION || replType == LUA_TTABLE,
                3, "string/function/table expected");
  const bool anchored = !pattern.empty() && pattern.front() == '^';
  PatternMatcher m(subject, pattern, StepsFor(L, subject.size()));
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  size_t at = 0;
  lua_Integer replaced = 0;
  while (replaced < maxReplacements) {
    const ptrdiff_t end = m.MatchAt(at, anchored ? 1 : 0);
    if (m.Error()) return RaiseMatcherError(L, m);
    if (end != PatternMatcher::kNoMatch) {
      ++replaced;
      AddReplacement(L, &b, m, subject, at, static_cast<size_t>(end), replType);
    }
    // Every pass moves forward or ends the loop, even on empty matches. gsub("abc", "x*", "-")
    // replaces before each character and at the end, giving "-a-b-c-" and 4.
    if (end != PatternMatcher::kNoMatch && static_cast<size_t>(end) > at)
      at = static_cast<size_t>(end);
    else if (at < subject.size())
      luaL_addchar(&b, subject[at++]);  // no match, or an empty one: the character stays
    else
      break;
    if (anchored) break;
  }
  // Adds what is left when the maximum or the anchor ended the loop early.
  luaL_addlstring(&b, subject.data() + at, subject.size() - at);
  luaL_pushresult(&b);
  lua_pushinteger(L, replaced);
  return 2;
}

}  // namespace

bool OpenBoundedPatterns(lua_State* L, PatternBudget budget) {
  lua_getglobal(L, "string");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  const luaL_Reg functions[] = {{"find", &Find}, {"match", &Match}, {"gmatch", &Gmatch}, {"gsub", &Gsub}};
  for (const luaL_Reg& f : functions) {
    // Each closure takes its own copy of the two numbers, in the order of kBaseUpvalue and
    // kPerByteUpvalue.
    lua_pushnumber(L, static_cast<lua_Number>(budget.baseSteps));
    lua_pushnumber(L, static_cast<lua_Number>(budget.stepsPerByte));
    lua_pushcclosure(L, f.func, 2);
    lua_setfield(L, -2, f.name);
  }
  lua_pop(L, 1);
  return true;
}

}  // namespace Varnok::Engine
