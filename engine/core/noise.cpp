#include "engine/core/noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/random.h"

namespace Varnok::Engine {

namespace {
// A fixed shuffle of 0..255 (made once by our own generator with a fixed
// seed, so every run and platform sees the same noise), doubled to skip a wrap.
const std::array<uint8_t, 512>& Permutation() {
  static const std::array<uint8_t, 512> table = [] {
    std::array<uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    Random shuffle(0x5eed5eedULL, 11);
    for (int i = 255; i > 0; --i) {
      int j = shuffle.Range(0, i + 1);
      std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
    }
    for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i + 256)] = p[static_cast<size_t>(i)];
    return p;
  }();
  return table;
}

float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The dot product of one of eight unit-ish gradients with (x, y).
float Gradient(uint8_t hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const auto& p = Permutation();
  const float fx = std::floor(x), fy = std::floor(y);
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255), yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  x -= fx;
  y -= fy;
  const float u = Fade(x), v = Fade(y);
  auto at = [&](int i) { return p[static_cast<size_t>(i)]; };
  const int a = at(xi) + yi, b = at(xi + 1) + yi;
  const float n = Lerp(Lerp(Gradient(at(a), x, y), Gradient(at(b), x - 1.0f, y), u),
                       Lerp(Gradient(at(a + 1), x, y - 1.0f), Gradient(at(b + 1), x - 1.0f, y - 1.0f), u), v);
  // n lies in [-1, 1] with these gradients.
  float r = 0.5f + 0.5f * n;
  return r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
}

}  // namespace Varnok::Engine
