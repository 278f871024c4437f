#pragma once
// Figures about the running process for run summaries.
#include <cstdint>
#include <optional>

namespace Varnok::App {

// Heap allocations so far, when a counting allocator is preloaded
// (bench/support/heap_count_preload.cpp); nothing otherwise.
std::optional<uint64_t> HeapAllocationCount();

// The largest resident set the process has had, in bytes.
uint64_t PeakResidentBytes();

// Processor time this process has used so far (user and system), in seconds:
// on a busy machine, the time one core of its own would have taken.
double ProcessorSeconds();

}  // namespace Varnok::App
