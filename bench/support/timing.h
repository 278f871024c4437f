#pragma once
// Clocks for the benchmarks.
#include <algorithm>
#include <chrono>

namespace Varnok::Bench {

// CPU time of this thread: other work on a shared machine does not count.
double ThreadCpuSeconds();

// Wall time of the quickest of `trials` runs of f.
template <class F>
double BestSeconds(int trials, F&& f) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int i = 0; i < trials; ++i) {
    auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace Varnok::Bench
