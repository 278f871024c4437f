#pragma once
// A copy of a list of unit references taken before notifying them, since the
// receivers change the list. The usual handful stays on the stack.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/ref.h"

namespace Varnok::Combat {

class Unit;

class UnitSnapshot {
 public:
  template <class List>
  explicit UnitSnapshot(const List& list) : size_(list.size()) {
    if (size_ <= small_.size()) {
      for (size_t i = 0; i < size_; ++i) small_[i] = list[i];
    } else {
      large_.assign(list.begin(), list.end());
    }
  }
  size_t size() const { return size_; }
  // Null for a unit destroyed since the copy was taken.
  Unit* operator[](size_t i) const { return size_ <= small_.size() ? small_[i].Get() : large_[i].Get(); }

 private:
  std::array<Engine::Ref<Unit>, 16> small_;
  std::vector<Engine::Ref<Unit>> large_;
  size_t size_;
};

}  // namespace Varnok::Combat
