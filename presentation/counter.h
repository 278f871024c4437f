#pragma once
// Counter: a 64-bit count that announces every change of its value.
#include <cstdint>

#include "engine/core/event.h"

namespace Varnok {

class Counter {
 public:
  int64_t GetCount() const { return count_; }
  // Stores a value that differs from the current one and raises ChangedEvent
  // with it; setting the current value raises nothing.
  void SetCount(int64_t value) {
    if (value == count_) return;
    count_ = value;
    ChangedEvent.Raise(value);
  }

  Engine::Event<int64_t> ChangedEvent;

 private:
  int64_t count_ = 0;
};

}  // namespace Varnok
