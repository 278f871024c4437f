/*
 * Sorts frame times into a fixed histogram between start and stop, then walks it once per
 * percentile. Update feeds it unscaled time in milliseconds, and the reported figures are bucket
 * values, not exact times.
 */
#include "util/scene_profiler.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(SceneProfiler, "Varnok.SceneProfiler")

int SceneProfiler::BucketOf(float t) {
  // Written as a negation so that NaN, which fails every comparison, enters this branch.
  if (!(t < 64.0f)) {
    // NaN and infinite deltas count as the slowest frames.
    if (!std::isfinite(t)) return kBuckets - 1;
    int octave = static_cast<int>(std::log2(t - 63.0f));
    // For 70 ms, log2(7) truncates to 2, giving bucket 34, which starts at 67 ms, its
    // representative time.
    return 32 + (octave < 0 ? 0 : (octave > 8 ? 8 : octave));
  }
  if (t < 33.0f) return 0;
  return static_cast<int>(t - 32.0f);
}

int SceneProfiler::RepresentativeTime(int i) {
  if (i <= 0) return 32;
  if (i < 32) return i + 32;
  return (1 << (i - 32)) + 63;
}

void SceneProfiler::StartProfiling() {
  // Cleared on start, not on stop, so the last run's samples stay readable.
  _samples.fill(0);
  _started = true;
}

void SceneProfiler::AddSample(float milliseconds) { ++_samples[static_cast<size_t>(BucketOf(milliseconds))]; }

void SceneProfiler::Update() {
  if (_started) AddSample(Engine::Time::UnscaledDeltaTime() * 1000.0f);
}

void SceneProfiler::StopProfiling() {
  if (!_started) return;
  _started = false;
  int64_t total = 0;
  for (int64_t n : _samples) total += n;
  auto percentile = [&](int p) {
    // With 200 samples, p95 wants a running count of 190.
    const int64_t wanted = total * p / 100;
    int64_t running = 0;
    for (int i = 0; i < kBuckets; ++i) {
      running += _samples[static_cast<size_t>(i)];
      if (running >= wanted) return RepresentativeTime(i);
    }
    return RepresentativeTime(kBuckets - 1);
  };
  _p50 = percentile(50);
  _p90 = percentile(90);
  _p95 = percentile(95);
  _p99 = percentile(99);
  Engine::Log::Info(fmt::format("SceneProfiler p50:{0}ms, p90:{1}ms, p95:{2}ms, p99:{3}ms", _p50, _p90, _p95, _p99),
                    GetSceneObject());
}

}  // namespace Varnok
