#pragma once
// ObjectArena: where the engine's objects live, one arena per type (every
// VARNOK_OBJECT type allocates from its own). Objects of a type sit together,
// in the order they were made, so a pass over the components of one kind
// reads memory in order; each object starts on a cache line; and the slots
// of objects that are gone serve new ones, so making objects allocates
// nothing once an arena has grown. The memory stays with the arena for the
// life of the process. Objects belong to the engine's thread.
//
// Under the address sanitizer every object gets a heap block of its own, so
// a use after destruction is still caught.
#include <cstddef>
#include <new>

namespace Varnok::Engine {

class ObjectArena {
 public:
  explicit constexpr ObjectArena(size_t objectSize)
      : objectSize_(objectSize), slotSize_((objectSize + kLine - 1) / kLine * kLine) {}

  // size: the size of the object being made; another size than the arena's
  // (a derived type without an arena of its own) gets a block of its own.
  void* Allocate(size_t size);
  void Free(void* p, size_t size);

  size_t SlotsInUse() const { return inUse_; }
  size_t SlotsMade() const { return made_; }

 private:
  static constexpr size_t kLine = 64;

  struct FreeSlot {
    FreeSlot* next;
  };
  size_t objectSize_;
  size_t slotSize_;
  FreeSlot* free_ = nullptr;
  char* next_ = nullptr;  // unused part of the newest chunk
  char* end_ = nullptr;
  size_t chunkSlots_ = 16;
  size_t inUse_ = 0;
  size_t made_ = 0;
};

template <class T>
struct ArenaOf {
  static inline ObjectArena arena{sizeof(T)};
};

}  // namespace Varnok::Engine
