/*
 * Reads the calling thread's CPU clock as seconds, nanoseconds folded into the fraction.
 */
#include "bench/support/timing.h"

#include <time.h>

namespace Varnok::Bench {

double ThreadCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace Varnok::Bench
