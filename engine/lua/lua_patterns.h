#pragma once
// string.find, string.match, string.gmatch and string.gsub on our own
// PatternMatcher, with its step budget: installed in every interpreter that
// runs downloaded code (level and menu scripts, the hot-update module), whose
// instruction hook cannot stop a pattern search that runs in C. Past the
// budget the call raises the Lua error "pattern too complex: ...".
#include <cstddef>
#include <cstdint>

struct lua_State;

namespace Varnok::Engine {

// Steps one call may take: a base plus so many per byte of the subject, so
// that linear work on long texts passes and backtracking without end stops
// within milliseconds. (A step is one look at a pattern item or a character;
// a few nanoseconds.)
struct PatternBudget {
  uint64_t baseSteps = 1'000'000;
  uint64_t stepsPerByte = 256;
  uint64_t StepsFor(size_t subjectLength) const;
};

// Replaces the four functions in L's `string` table (which is also the
// strings' method table). False when L has no string library.
bool OpenBoundedPatterns(lua_State* L, PatternBudget budget = {});

}  // namespace Varnok::Engine
