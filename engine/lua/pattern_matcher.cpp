/*
 * Matches Lua patterns by backtracking, within limits on steps, recursion depth and captures.
 * MatchAt tries one start offset; MatchHere walks the pattern and hands the rest of it to Match
 * wherever there is a choice, so a failed rest returns to the last choice. Captures are recorded
 * on the way in and undone when the rest fails. An error is kept in the matcher and returned as
 * kNoMatch, so code that would try another choice must test Error() first.
 */
#include "engine/lua/pattern_matcher.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace Varnok::Engine {

static_assert(std::is_trivially_destructible_v<PatternMatcher>, "a Lua error unwinds through frames that hold one");

namespace {

constexpr size_t kNpos = static_cast<size_t>(-1);

// The classes are fixed ASCII ranges, so the process's locale cannot change a match. Bytes from
// 128 up are in none of them, and hence in all the upper-case complements.
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsAlpha(unsigned char c) { return IsLower(c) || IsUpper(c); }
bool IsAlnum(unsigned char c) { return IsAlpha(c) || IsDigit(c); }
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsControl(unsigned char c) { return c < 32 || c == 127; }
bool IsPunct(unsigned char c) { return c > 32 && c < 127 && !IsAlnum(c); }
bool IsHex(unsigned char c) { return IsDigit(c) || ((c | 32) >= 'a' && (c | 32) <= 'f'); }

}  // namespace

bool PatternClassMatches(unsigned char c, unsigned char cl) {
  bool in;
  switch (IsUpper(cl) ? cl + ('a' - 'A') : cl) {
    case 'a': in = IsAlpha(c); break;
    case 'c': in = IsControl(c); break;
    case 'd': in = IsDigit(c); break;
    case 'l': in = IsLower(c); break;
    case 'p': in = IsPunct(c); break;
    case 's': in = IsSpace(c); break;
    case 'u': in = IsUpper(c); break;
    case 'w': in = IsAlnum(c); break;
    case 'x': in = IsHex(c); break;
    case 'z': in = c == 0; break;
    // Not a class letter, so the character stands for itself: "%." matches only '.'. This returns
    // before the complement below is applied.
    default: return cl == c;
  }
  // An upper-case class is the complement of the lower-case one.
  return IsUpper(cl) ? !in : in;
}

// Both texts are only viewed and must outlive the matcher. steps_ counts down, while budget_ keeps
// the starting number for the error message.
PatternMatcher::PatternMatcher(std::string_view subject, std::string_view pattern, uint64_t steps)
    : subject_(subject), pattern_(pattern), steps_(steps), budget_(steps) {}

ptrdiff_t PatternMatcher::MatchAt(size_t at, size_t patternStart) {
  // Errors and spent steps carry over from one call to the next; only captures and depth start
  // afresh.
  if (Error()) return kNoMatch;
  level_ = 0;
  depth_ = 0;
  return Match(at, patternStart);
}

bool PatternMatcher::Spend(uint64_t steps) {
  if (steps_ >= steps) {
    steps_ -= steps;
    return true;
  }
  // The first error is the one reported, so a later one does not overwrite it.
  if (!Error())
    std::snprintf(error_, sizeof error_, "pattern too complex: gave up after %llu steps",
                  static_cast<unsigned long long>(budget_));
  steps_ = 0;
  return false;
}

ptrdiff_t PatternMatcher::Fail(const char* message) {
  if (!Error()) std::snprintf(error_, sizeof error_, "%s", message);
  return kNoMatch;
}

ptrdiff_t PatternMatcher::Match(size_t s, size_t p) {
  // Bounds the use of the C stack, as each backtracking item or capture recurses.
  if (depth_ >= kMaxDepth) {
    if (!Error()) std::snprintf(error_, sizeof error_, "pattern too complex: items nested deeper than %d", kMaxDepth);
    return kNoMatch;
  }
  ++depth_;
  const ptrdiff_t end = MatchHere(s, p);
  --depth_;
  return end;
}

// Items that cannot backtrack loop here; the others recurse for the rest of
// the pattern, so that a failure can try the next choice.
ptrdiff_t PatternMatcher::MatchHere(size_t s, size_t p) {
  const size_t pn = pattern_.size(), sn = subject_.size();
  for (;;) {
    if (p == pn) return static_cast<ptrdiff_t>(s);
    if (!Spend(1)) return kNoMatch;
    switch (pattern_[p]) {
      case '(':
        if (p + 1 < pn && pattern_[p + 1] == ')') return OpenCapture(s, p + 2, Capture::kPosition);
        return OpenCapture(s, p + 1, Capture::kOpen);
      case ')':
        return CloseCapture(s, p + 1);
      case '$':
        // Only a '$' that ends the pattern anchors to the subject's end.
        if (p + 1 == pn) return s == sn ? static_cast<ptrdiff_t>(s) : kNoMatch;
        break;  // elsewhere it stands for itself
      case '%': {
        if (p + 1 >= pn) break;  // ClassEnd reports it
        const char next = pattern_[p + 1];
        ptrdiff_t end = kNoMatch;
        if (next == 'b') {
          end = MatchBalance(s, p + 2);
          // Steps over "%bxy". If the balance failed, p is not used again.
          p += 4;
        } else if (next == 'f') {
          // A set has no fixed length, so MatchFrontier moves p itself.
          end = MatchFrontier(s, p + 2, &p);
        } else if (IsDigit(static_cast<unsigned char>(next))) {
          end = MatchBackReference(s, next);
          p += 2;
        } else {
          break;  // a class such as %a
        }
        if (end == kNoMatch) return kNoMatch;
        s = static_cast<size_t>(end);
        continue;
      }
      default:
        break;
    }
    // ep is just past the single item at p, where a repetition mark may stand.
    const size_t ep = ClassEnd(p);
    if (ep == kNpos) return kNoMatch;
    const bool here = s < sn && SingleMatches(static_cast<unsigned char>(subject_[s]), p, ep);
    switch (ep < pn ? pattern_[ep] : '\0') {
      case '?':
        if (here) {
          const ptrdiff_t end = Match(s + 1, ep + 1);
          // Taking the character is tried first; the loop then goes on without it, unless an error
          // ended the search.
          if (end != kNoMatch || Error()) return end;
        }
        p = ep + 1;
        continue;
      case '*':
        return MaxExpand(s, p, ep);
      case '+':
        // The one required character is taken here, and the rest is handled as '*'.
        return here ? MaxExpand(s + 1, p, ep) : kNoMatch;
      case '-':
        return MinExpand(s, p, ep);
      default:
        if (!here) return kNoMatch;
        // A plain item moves on without recursing, so long literal patterns add no depth.
        ++s;
        p = ep;
        continue;
    }
  }
}

// As many as match, then one fewer at a time until the rest matches.
ptrdiff_t PatternMatcher::MaxExpand(size_t s, size_t p, size_t ep) {
  size_t count = 0;
  while (s + count < subject_.size() && SingleMatches(static_cast<unsigned char>(subject_[s + count]), p, ep)) {
    // Each character taken costs a step, because a long run may be counted again from every start
    // offset.
    if (!Spend(1)) return kNoMatch;
    ++count;
  }
  for (;;) {
    // For "a*ab" on "aaab", count starts at 3 and the rest fails at offset 3; with count 2 the
    // rest matches from 2 and ends at 4.
    const ptrdiff_t end = Match(s + count, ep + 1);
    if (end != kNoMatch || Error()) return end;
    if (count == 0) return kNoMatch;
    --count;
  }
}

// As few as let the rest match.
ptrdiff_t PatternMatcher::MinExpand(size_t s, size_t p, size_t ep) {
  for (;;) {
    // "<.->" on "<a><b>" ends at 3, the first '>'. No step is spent here: Match spends one
    // whenever a rest of the pattern remains, and an empty rest matches at once.
    const ptrdiff_t end = Match(s, ep + 1);
    if (end != kNoMatch || Error()) return end;
    if (s >= subject_.size() || !SingleMatches(static_cast<unsigned char>(subject_[s]), p, ep)) return kNoMatch;
    ++s;
  }
}

ptrdiff_t PatternMatcher::OpenCapture(size_t s, size_t p, ptrdiff_t what) {
  if (level_ >= kMaxCaptures) return Fail("too many captures");
  // A position capture is complete at once; an open one gets its length from CloseCapture.
  captures_[level_] = {s, what};
  ++level_;
  const ptrdiff_t end = Match(s, p);
  // Frees the slot, so that the next choice numbers its captures the same way.
  if (end == kNoMatch) --level_;
  return end;
}

ptrdiff_t PatternMatcher::CloseCapture(size_t s, size_t p) {
  // Finds the innermost open capture. In "((a)b)" the first ')' closes capture 1 and the second
  // skips it to close capture 0.
  int open = level_ - 1;
  while (open >= 0 && captures_[open].length != Capture::kOpen) --open;
  if (open < 0) return Fail("invalid pattern capture");
  captures_[open].length = static_cast<ptrdiff_t>(s - captures_[open].start);
  const ptrdiff_t end = Match(s, p);
  // Opened again, because an earlier item may try another choice and reach this ')' at a different
  // offset.
  if (end == kNoMatch) captures_[open].length = Capture::kOpen;
  return end;
}

ptrdiff_t PatternMatcher::MatchBackReference(size_t s, char digit) {
  const int i = digit - '1';
  // "%1" is index 0; "%0" becomes -1 and is an error.
  if (i < 0 || i >= level_ || captures_[i].length == Capture::kOpen) return Fail("invalid capture index");
  // A position has no text to repeat.
  if (captures_[i].length == Capture::kPosition) return kNoMatch;
  const size_t length = static_cast<size_t>(captures_[i].length);
  // The comparison reads up to this many bytes, so it is paid for in advance.
  if (!Spend(length)) return kNoMatch;
  if (subject_.size() - s < length || subject_.compare(s, length, subject_.substr(captures_[i].start, length)) != 0)
    return kNoMatch;
  return static_cast<ptrdiff_t>(s + length);
}

// %bxy: from an x to the y that balances it.
ptrdiff_t PatternMatcher::MatchBalance(size_t s, size_t p) {
  if (p + 1 >= pattern_.size()) return Fail("unbalanced pattern");
  const char open = pattern_[p], close = pattern_[p + 1];
  if (s >= subject_.size() || subject_[s] != open) return kNoMatch;
  size_t depth = 1;
  for (size_t i = s + 1; i < subject_.size(); ++i) {
    if (!Spend(1)) return kNoMatch;
    const char c = subject_[i];
    // The closing character is tested first, so that with x and y the same the next one ends the
    // match. "%b()" on "(a(b)c)d" ends at 7.
    if (c == close) {
      if (--depth == 0) return static_cast<ptrdiff_t>(i + 1);
    } else if (c == open) {
      ++depth;
    }
  }
  return kNoMatch;
}

// %f[set]: the empty string where the previous character is outside the set
// and the next one inside; the subject's ends count as "\0".
ptrdiff_t PatternMatcher::MatchFrontier(size_t s, size_t p, size_t* next) {
  if (p >= pattern_.size() || pattern_[p] != '[') return Fail("missing '[' after '%f' in pattern");
  const size_t ep = ClassEnd(p);
  if (ep == kNpos) return kNoMatch;
  const auto previous = static_cast<unsigned char>(s == 0 ? '\0' : subject_[s - 1]);
  const auto current = static_cast<unsigned char>(s < subject_.size() ? subject_[s] : '\0');
  // ep - 1 is the closing ']'. "%f[%a]" on "1ab" matches at offset 1, between '1' and 'a'.
  if (SetMatches(previous, p, ep - 1) || !SetMatches(current, p, ep - 1)) return kNoMatch;
  *next = ep;
  return static_cast<ptrdiff_t>(s);
}

// Returns the index after one item without its repetition mark: 5 for "[a-z]+". All malformed
// items are reported here, so the matching functions below can read the pattern without checking
// bounds.
size_t PatternMatcher::ClassEnd(size_t p) {
  const size_t pn = pattern_.size();
  const char c = pattern_[p++];
  if (c == '%') {
    if (p >= pn) {
      Fail("malformed pattern (ends with '%')");
      return kNpos;
    }
    return p + 1;
  }
  if (c == '[') {
    if (p < pn && pattern_[p] == '^') ++p;
    // The first member is taken as it is, so "[]]" and "[^]]" hold ']'.
    do {
      if (p >= pn) {
        Fail("malformed pattern (missing ']')");
        return kNpos;
      }
      // The character after '%' is skipped, so "[%]]" does not end at the first ']'.
      if (pattern_[p++] == '%' && p < pn) ++p;
    } while (p >= pn || pattern_[p] != ']');
    return p + 1;
  }
  return p;
}

bool PatternMatcher::SingleMatches(unsigned char c, size_t p, size_t ep) const {
  switch (pattern_[p]) {
    case '.': return true;
    case '%': return PatternClassMatches(c, static_cast<unsigned char>(pattern_[p + 1]));
    case '[': return SetMatches(c, p, ep - 1);
    default: return static_cast<unsigned char>(pattern_[p]) == c;
  }
}

bool PatternMatcher::SetMatches(unsigned char c, size_t p, size_t close) const {
  // The answer for a character found in the set; '^' turns it round, and falling out of the loop
  // gives the opposite.
  bool member = true;
  ++p;
  if (pattern_[p] == '^') {
    member = false;
    ++p;
  }
  for (; p < close; ++p) {
    const auto m = static_cast<unsigned char>(pattern_[p]);
    if (m == '%') {
      ++p;
      if (PatternClassMatches(c, static_cast<unsigned char>(pattern_[p]))) return member;
    } else if (pattern_[p + 1] == '-' && p + 2 < close) {
      if (m <= c && c <= static_cast<unsigned char>(pattern_[p + 2])) return member;
      p += 2;
    } else if (m == c) {
      return member;
    }
  }
  return !member;
}

}  // namespace Varnok::Engine
