#include "engine/core/object_arena.h"

#include <algorithm>

#include "engine/core/address_sanitizer.h"

namespace Varnok::Engine {

namespace {
// Under the sanitizer every object gets a block of its own, so that a use
// after destruction is caught instead of landing in a reused slot.
constexpr bool kOwnBlocks = VARNOK_ADDRESS_SANITIZER;
constexpr std::align_val_t kAlign{64};
constexpr size_t kLargestChunkSlots = 1024;
}  // namespace

void* ObjectArena::Allocate(size_t size) {
  if (kOwnBlocks || size != objectSize_) return ::operator new(size, kAlign);
  ++inUse_;
  if (FreeSlot* slot = free_) {
    free_ = slot->next;
    return slot;
  }
  if (next_ == end_) {
    // Chunks grow with the arena: few allocations for many objects.
    next_ = static_cast<char*>(::operator new(slotSize_ * chunkSlots_, kAlign));
    end_ = next_ + slotSize_ * chunkSlots_;
    made_ += chunkSlots_;
    chunkSlots_ = std::min(chunkSlots_ * 2, kLargestChunkSlots);
  }
  void* p = next_;
  next_ += slotSize_;
  return p;
}

void ObjectArena::Free(void* p, size_t size) {
  if (!p) return;
  if (kOwnBlocks || size != objectSize_) {
    ::operator delete(p, kAlign);
    return;
  }
  --inUse_;
  auto* slot = static_cast<FreeSlot*>(p);
  slot->next = free_;
  free_ = slot;
}

}  // namespace Varnok::Engine
