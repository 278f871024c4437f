#pragma once
// Ref<T>: a weak handle to an engine object. It reads as null once the object
// is destroyed, so holders test it before every use.
#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/core/object.h"

namespace Varnok::Engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // T derived from Object. Checked in the body, not as a constraint: a
  // constraint is evaluated whenever a Ref<T> is copied, also where T is
  // still incomplete, and a base-of trait on an incomplete class is
  // ill-formed.
  Ref(T* p) {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T>(T*) needs T derived from Object; pass the owner of an interface");
    Reset(p, p);
  }
  // T an interface implemented by an object.
  Ref(T* p, const Object* owner) { Reset(p, owner); }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : ptr_(other.Unchecked()), slot_(other.Slot()), gen_(other.Generation()) {}

  T* Get() const { return ptr_ && ObjectDB::IsLive(slot_, gen_) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferencing a missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }

  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  // The pointer without the liveness check, and the record behind it.
  T* Unchecked() const { return ptr_; }
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return gen_; }

 private:
  void Reset(T* p, const Object* owner) {
    if (p && owner) {
      ptr_ = p;
      slot_ = owner->LiveSlot();
      gen_ = owner->LiveGeneration();
    }
  }
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// True when the object behind a raw pointer taken earlier is still alive.
inline bool IsAlive(const Object* obj, uint32_t slot, uint32_t gen) { return obj && ObjectDB::IsLive(slot, gen); }

}  // namespace Varnok::Engine
