#pragma once
// SceneProfiler: a histogram of frame times for performance reports.
// While started, every frame's real-time delta counts into one of 41
// buckets: one for everything under 33 ms, one per millisecond up to 63 ms,
// then doubling widths up to 319 ms and beyond. Stopping reports the 50th,
// 90th, 95th and 99th percentiles as the buckets' representative times.
#include <array>
#include <cstdint>

#include "util/singleton.h"

namespace Varnok {

class SceneProfiler : public Singleton<SceneProfiler> {
  VARNOK_OBJECT(SceneProfiler, Singleton<SceneProfiler>)
 public:
  static constexpr int kBuckets = 41;

  void StartProfiling();
  // Only when started: stop, compute the percentiles and log
  // "SceneProfiler p50:{0}ms, p90:{1}ms, p95:{2}ms, p99:{3}ms".
  void StopProfiling();
  bool IsProfiling() const { return _started; }
  // Counts one frame of `milliseconds` (what Update does while started).
  void AddSample(float milliseconds);

  // -1 until the first StopProfiling.
  int P50() const { return _p50; }
  int P90() const { return _p90; }
  int P95() const { return _p95; }
  int P99() const { return _p99; }
  const std::array<int64_t, kBuckets>& Samples() const { return _samples; }

  static int BucketOf(float milliseconds);
  static int RepresentativeTime(int bucket);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void Update() override;

 private:
  std::array<int64_t, kBuckets> _samples{};
  bool _started = false;
  int _p50 = -1, _p90 = -1, _p95 = -1, _p99 = -1;
};

}  // namespace Varnok
