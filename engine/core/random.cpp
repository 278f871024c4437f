/*
 * Produces repeatable random numbers from a 64-bit state that steps once per NextUInt call. The
 * other draws are built on that call, so adding, dropping or reordering draws changes what later
 * callers of the same generator get.
 */
#include "engine/core/random.h"

namespace Varnok::Engine {

void Random::Seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  // The increment must be odd for the state to run through all 2^64 values.
  inc_ = (stream << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t Random::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw unbiased.
  uint32_t threshold = (0u - span) % span;
  uint32_t r;
  // For a span of 6 the threshold is 4, leaving 4294967292 accepted values, a multiple of 6.
  do {
    r = NextUInt();
  } while (r < threshold);
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: exact floats from 0 to 1 inclusive.
  return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

float Random::Angle() { return static_cast<float>(NextUInt() >> 8) * (360.0f / 16777216.0f); }

// Points outside the sphere are redrawn, so the number of draws used varies.
Vector3 Random::InsideUnitSphere() {
  for (;;) {
    Vector3 p{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Vector2 Random::InsideUnitCircle() {
  for (;;) {
    Vector2 p{Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f};
    if (p.SqrMagnitude() <= 1.0f) return p;
  }
}

Random& Random::Engine() {
  static Random r;
  return r;
}

Random& Random::Presentation() {
  static Random r(0x9e3779b97f4a7c15ULL, 97);
  return r;
}

}  // namespace Varnok::Engine
