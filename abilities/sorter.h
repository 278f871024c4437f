#pragma once
// Sorter<T>: orders candidates. A leaf decides "a first" (-1), "b first" (+1)
// or a tie; inverse swaps the first two; a tie goes to next.
#include <memory>

#include "engine/core/block_pool.h"
#include "engine/core/math.h"

namespace Varnok::Combat {
class Unit;
}

namespace Varnok::Combat::Utils {

template <class T>
class Sorter {
 public:
  virtual ~Sorter() = default;
  // Negative: a comes first. The base hands the pair to next (0 at the end).
  virtual int Compare(T* a, T* b) const { return next ? next->Compare(a, b) : 0; }
  // Called on the head of the chain before each search that uses it.
  virtual void Reset(Unit* source, Engine::Vector3 pos) {}

  // Searches are built whenever a unit wakes: their parts live in the block pool.
  static void* operator new(std::size_t size) { return Engine::BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) { Engine::BlockPool::Free(p, size); }

  bool inverse = false;
  std::unique_ptr<Sorter<T>> next;

 protected:
  // Applies inverse to a leaf's own decision and passes ties on.
  int Decide(int order, T* a, T* b) const {
    if (order == 0) return Sorter<T>::Compare(a, b);
    return inverse ? -order : order;
  }
};

}  // namespace Varnok::Combat::Utils
