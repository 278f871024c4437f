#include "engine/core/block_pool.h"

#include <new>

#include "engine/core/address_sanitizer.h"

namespace Varnok::Engine {

namespace {
constexpr bool kOwnBlocks = VARNOK_ADDRESS_SANITIZER;

constexpr size_t kSmallestShift = 4;  // 16 bytes
constexpr size_t kClasses = 9;        // 16 .. 4096 bytes
constexpr size_t kSlabBytes = size_t{256} << 10;
static_assert((size_t{1} << (kSmallestShift + kClasses - 1)) == BlockPool::kLargestBlock);

size_t ClassOf(size_t bytes) {
  size_t c = 0;
  while ((size_t{1} << (kSmallestShift + c)) < bytes) ++c;
  return c;
}

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  FreeBlock* free[kClasses] = {};
  char* next = nullptr;  // the unused part of the newest slab
  char* end = nullptr;
  BlockPool::Figures figures;

  void* Take(size_t c) {
    if (FreeBlock* b = free[c]) {
      free[c] = b->next;
      return b;
    }
    const size_t size = size_t{1} << (kSmallestShift + c);
    if (static_cast<size_t>(end - next) < size) {
      // What is left of the old slab goes to the free lists, largest first.
      for (size_t k = kClasses; k-- > 0;) {
        const size_t s = size_t{1} << (kSmallestShift + k);
        while (static_cast<size_t>(end - next) >= s) {
          auto* rest = reinterpret_cast<FreeBlock*>(next);
          rest->next = free[k];
          free[k] = rest;
          next += s;
        }
      }
      next = static_cast<char*>(::operator new(kSlabBytes, std::align_val_t{64}));
      end = next + kSlabBytes;
      ++figures.slabs;
    }
    void* p = next;
    next += size;
    return p;
  }
};

Pool& ThisThreadsPool() {
  static thread_local Pool pool;
  return pool;
}
}  // namespace

void* BlockPool::Allocate(size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (kOwnBlocks) return ::operator new(bytes);
  if (bytes > kLargestBlock) {
    ++ThisThreadsPool().figures.largeBlocks;
    return ::operator new(bytes);
  }
  return ThisThreadsPool().Take(ClassOf(bytes));
}

void BlockPool::Free(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0) bytes = 1;
  if (kOwnBlocks || bytes > kLargestBlock) {
    ::operator delete(p);
    return;
  }
  Pool& pool = ThisThreadsPool();
  const size_t c = ClassOf(bytes);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[c];
  pool.free[c] = b;
}

BlockPool::Figures BlockPool::CurrentFigures() { return ThisThreadsPool().figures; }

}  // namespace Varnok::Engine
