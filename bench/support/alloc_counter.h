#pragma once
// Counts heap allocations of the whole program (global operator new is
// replaced in alloc_counter.cpp), so a benchmark can show that a hot path
// allocates nothing in steady state.
#include <cstdint>

namespace Varnok::Bench {

uint64_t AllocationCount();

// Allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : start_(AllocationCount()) {}
  uint64_t Count() const { return AllocationCount() - start_; }

 private:
  uint64_t start_;
};

}  // namespace Varnok::Bench
