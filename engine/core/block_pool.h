#pragma once
// BlockPool: storage for the engine's small per-object lists (an event's
// subscribers, a transform's children, a unit's attackers). Blocks come in
// power-of-two sizes from 16 to 4096 bytes; a released block waits on the
// free list of its size for the next list that grows, and new blocks are cut
// from large slabs. Lists grow as battles go on (a unit gets its fifth
// attacker, a fresh unit its first buff) and go when their objects die, so
// once the pool holds what a battle has in flight, growing a list allocates
// nothing. There is one pool for the process (blocks may be released on
// another thread than the one that took them); its slabs stay with it for the
// life of the process, and larger blocks come from the heap.
//
// PoolAllocator<T> makes a standard container use the pool:
// `PooledVector<T>` is a std::vector over it.
//
// Under the address sanitizer every block is a heap block of its own, so a
// use after release is still caught.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Varnok::Engine {

class BlockPool {
 public:
  static constexpr size_t kLargestBlock = 4096;
  static constexpr size_t kAlignment = 16;

  static void* Allocate(size_t bytes);
  static void Free(void* p, size_t bytes) noexcept;

  // Figures of the pool so far.
  struct Figures {
    uint64_t slabs = 0;       // slab allocations so far
    uint64_t largeBlocks = 0; // blocks above kLargestBlock handed out so far
  };
  static Figures CurrentFigures();
};

template <class T>
struct PoolAllocator {
  using value_type = T;
  static_assert(alignof(T) <= BlockPool::kAlignment, "PoolAllocator blocks are aligned to 16 bytes");

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }

  friend bool operator==(const PoolAllocator&, const PoolAllocator&) noexcept { return true; }
};

template <class T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace Varnok::Engine
