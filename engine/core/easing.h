#pragma once
// Easing functions in Penner's form f(t, b, c, d): the value at time t of a
// change from b by c over duration d. A duration of 0 or less is already
// done (b + c).
#include <cmath>

#include "engine/core/portable_math.h"

namespace Varnok::Engine::Easing {

using Function = float (*)(float t, float b, float c, float d);

inline float Linear(float t, float b, float c, float d) { return d > 0.0f ? c * t / d + b : b + c; }

inline float ExpoEaseOut(float t, float b, float c, float d) {
  if (!(d > 0.0f) || t >= d) return b + c;
  return c * (-PortableMath::Exp2(-10.0f * t / d) + 1.0f) + b;
}

inline float ExpoEaseInOut(float t, float b, float c, float d) {
  if (!(d > 0.0f) || t >= d) return b + c;
  if (t <= 0.0f) return b;
  t /= d / 2.0f;
  if (t < 1.0f) return c / 2.0f * PortableMath::Exp2(10.0f * (t - 1.0f)) + b;
  t -= 1.0f;
  return c / 2.0f * (-PortableMath::Exp2(-10.0f * t) + 2.0f) + b;
}

}  // namespace Varnok::Engine::Easing
