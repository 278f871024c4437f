#pragma once
// PatternMatcher: Lua 5.1 string patterns (character classes, sets, %b, %f,
// back references, captures and position captures, anchors, the quantifiers
// * + - ?) over one subject, with a budget of steps. Scripts are downloaded
// content and a pattern search runs in C, where no instruction hook can stop
// it: a pattern that backtracks without end gives up with "pattern too
// complex" instead of running for minutes.
//
// Plain C++ over string views, no Lua: the Lua functions in lua_patterns.cpp
// push what it found. Trivially destructible, so a Lua error may unwind
// through a frame that holds one.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Varnok::Engine {

class PatternMatcher {
 public:
  static constexpr int kMaxCaptures = 32;
  // Items that backtrack (quantifiers, captures) nest this deep at most.
  static constexpr int kMaxDepth = 500;
  static constexpr ptrdiff_t kNoMatch = -1;

  struct Capture {
    static constexpr ptrdiff_t kOpen = -1;      // "(" seen, ")" not yet
    static constexpr ptrdiff_t kPosition = -2;  // "()": a position, no text
    size_t start = 0;
    ptrdiff_t length = kOpen;
  };

  PatternMatcher(std::string_view subject, std::string_view pattern, uint64_t steps);

  // The pattern from `patternStart` on, matched at exactly `at` of the
  // subject: the offset just past the match, or kNoMatch. Each call starts
  // with no captures; all calls share the budget.
  ptrdiff_t MatchAt(size_t at, size_t patternStart = 0);

  // After a match.
  int CaptureCount() const { return level_; }
  const Capture& CaptureAt(int i) const { return captures_[i]; }

  // Null, or why the search stopped: a malformed pattern (in the words Lua
  // uses) or "pattern too complex: ...". A stopped search finds nothing more.
  const char* Error() const { return error_[0] ? error_ : nullptr; }

 private:
  ptrdiff_t Match(size_t s, size_t p);
  ptrdiff_t MatchHere(size_t s, size_t p);
  ptrdiff_t MaxExpand(size_t s, size_t p, size_t ep);
  ptrdiff_t MinExpand(size_t s, size_t p, size_t ep);
  ptrdiff_t OpenCapture(size_t s, size_t p, ptrdiff_t what);
  ptrdiff_t CloseCapture(size_t s, size_t p);
  ptrdiff_t MatchBackReference(size_t s, char digit);
  ptrdiff_t MatchBalance(size_t s, size_t p);
  ptrdiff_t MatchFrontier(size_t s, size_t p, size_t* next);

  // The end of the single-character class at p, or npos (and an error).
  size_t ClassEnd(size_t p);
  bool SingleMatches(unsigned char c, size_t p, size_t ep) const;
  // The set whose '[' is at p and whose ']' is at close.
  bool SetMatches(unsigned char c, size_t p, size_t close) const;

  bool Spend(uint64_t steps);
  ptrdiff_t Fail(const char* message);

  std::string_view subject_;
  std::string_view pattern_;
  uint64_t steps_;
  uint64_t budget_;
  int level_ = 0;
  int depth_ = 0;
  Capture captures_[kMaxCaptures];
  char error_[96] = {};
};

// Whether a character is in the class %<cl> ("a", "D", ...); any other cl
// stands for itself. ASCII, whatever the locale.
bool PatternClassMatches(unsigned char c, unsigned char cl);

}  // namespace Varnok::Engine
