#pragma once
// Timers of the combat components count in float steps (0.02 s is not exact
// in binary), so a countdown of 3 s would otherwise end one step late after
// 150 steps. Any time within this tolerance of its mark counts as reached.
#include <limits>

namespace Varnok::Combat {

inline constexpr float kTimeTolerance = 1e-4f;
inline constexpr double kNever = -std::numeric_limits<double>::infinity();

// A countdown that has run out.
inline bool TimeUp(float remaining) { return remaining <= kTimeTolerance; }
// A clock that has reached its mark.
inline bool Reached(float clock, float mark) { return clock + kTimeTolerance >= mark; }
// An interval poller: at least `interval` seconds since `last` (kNever: always).
inline bool IntervalElapsed(double now, double last, float interval) {
  return now - last + static_cast<double>(kTimeTolerance) >= static_cast<double>(interval);
}

}  // namespace Varnok::Combat
