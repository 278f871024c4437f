#include "engine/core/block_pool.h"

#include <mutex>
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

// One pool for the process: a block released on another thread than the one
// that took it goes back to the same lists, and the slabs stay reachable. The
// lock is taken only when a list grows or goes, never per step in steady use.
struct SharedPool {
  std::mutex lock;
  Pool pool;
};
SharedPool& ThePool() {
  static SharedPool* shared = new SharedPool;  // never destroyed: lists may go after main returns
  return *shared;
}
}  // namespace

void* BlockPool::Allocate(size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (kOwnBlocks) return ::operator new(bytes);
  SharedPool& shared = ThePool();
  if (bytes > kLargestBlock) {
    {
      std::lock_guard<std::mutex> hold(shared.lock);
      ++shared.pool.figures.largeBlocks;
    }
    return ::operator new(bytes);
  }
  const size_t c = ClassOf(bytes);
  std::lock_guard<std::mutex> hold(shared.lock);
  return shared.pool.Take(c);
}

void BlockPool::Free(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0) bytes = 1;
  if (kOwnBlocks || bytes > kLargestBlock) {
    ::operator delete(p);
    return;
  }
  const size_t c = ClassOf(bytes);
  auto* b = static_cast<FreeBlock*>(p);
  SharedPool& shared = ThePool();
  std::lock_guard<std::mutex> hold(shared.lock);
  b->next = shared.pool.free[c];
  shared.pool.free[c] = b;
}

BlockPool::Figures BlockPool::CurrentFigures() {
  SharedPool& shared = ThePool();
  std::lock_guard<std::mutex> hold(shared.lock);
  return shared.pool.figures;
}

}  // namespace Varnok::Engine
