/*
 * Asks the dynamic linker and the kernel for figures of this process; a failed query gives nothing
 * or 0 instead of an exception.
 */
#include "app/process_figures.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

namespace Varnok::App {

std::optional<uint64_t> HeapAllocationCount() {
  using CountFn = uint64_t (*)();
  // Looked up once, at the first call, and a null result is kept as well.
  static const CountFn count = reinterpret_cast<CountFn>(dlsym(RTLD_DEFAULT, "varnok_heap_allocation_count"));
  if (!count) return std::nullopt;
  return count();
}

uint64_t PeakResidentBytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

double ProcessorSeconds() {
  timespec ts{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace Varnok::App
