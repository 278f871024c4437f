// The block pool behind the engine's small per-object lists: released blocks
// serve the next list of their size, so lists that come and go stop taking
// new memory once the pool holds what is in flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/address_sanitizer.h"
#include "engine/core/block_pool.h"
#include "engine/core/event.h"

namespace Varnok::Engine {
namespace {

#if VARNOK_ADDRESS_SANITIZER
#define SKIP_UNDER_ASAN() GTEST_SKIP() << "under the address sanitizer every block is a heap block of its own"
#else
#define SKIP_UNDER_ASAN() (void)0
#endif

TEST(BlockPool, AReleasedBlockServesTheNextRequestOfItsSize) {
  SKIP_UNDER_ASAN();
  struct Case {
    size_t first, second;  // bytes; the same size class
  } cases[] = {{1, 16}, {17, 32}, {100, 128}, {3000, 4096}};
  for (const Case& c : cases) {
    void* a = BlockPool::Allocate(c.first);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % BlockPool::kAlignment, 0u) << c.first;
    BlockPool::Free(a, c.first);
    void* b = BlockPool::Allocate(c.second);
    EXPECT_EQ(a, b) << c.first << " then " << c.second;
    BlockPool::Free(b, c.second);
  }
  // Another size class does not take it.
  void* small = BlockPool::Allocate(16);
  BlockPool::Free(small, 16);
  void* larger = BlockPool::Allocate(64);
  EXPECT_NE(small, larger);
  BlockPool::Free(larger, 64);
}

TEST(BlockPool, BlocksAboveTheLargestSizeComeFromTheHeap) {
  SKIP_UNDER_ASAN();
  const uint64_t before = BlockPool::CurrentFigures().largeBlocks;
  void* p = BlockPool::Allocate(BlockPool::kLargestBlock + 1);
  EXPECT_EQ(BlockPool::CurrentFigures().largeBlocks, before + 1);
  BlockPool::Free(p, BlockPool::kLargestBlock + 1);
}

// Units come and go, each with lists that grow: after the first round, the
// rounds reuse the blocks the dead ones released.
TEST(BlockPool, ListsThatComeAndGoTakeNoNewSlabsOnceWarm) {
  SKIP_UNDER_ASAN();
  auto round = [] {
    std::vector<PooledVector<int>> lists(300);
    for (size_t i = 0; i < lists.size(); ++i)
      for (size_t k = 0; k < i % 40; ++k) lists[i].push_back(static_cast<int>(k));
    int sum = 0;
    for (const auto& l : lists)
      for (int v : l) sum += v;
    return sum;
  };
  const int expected = round();
  const uint64_t slabs = BlockPool::CurrentFigures().slabs;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(round(), expected);
  EXPECT_EQ(BlockPool::CurrentFigures().slabs, slabs);
}

TEST(BlockPool, EventSubscribersAndClosuresLiveInThePool) {
  SKIP_UNDER_ASAN();
  int calls = 0;
  auto churn = [&calls] {
    std::vector<Event<int>> events(50);
    for (size_t i = 0; i < events.size(); ++i)
      for (size_t k = 0; k <= i % 9; ++k)
        events[i].Add(Delegate<int>::Keyed(&events[i], k, [&calls](int v) { calls += v; }));
    for (auto& e : events) e.Raise(1);
  };
  churn();
  const int perRound = calls;
  const uint64_t slabs = BlockPool::CurrentFigures().slabs;
  for (int i = 0; i < 5; ++i) churn();
  EXPECT_EQ(calls, perRound * 6);
  EXPECT_EQ(BlockPool::CurrentFigures().slabs, slabs);
}

}  // namespace
}  // namespace Varnok::Engine
