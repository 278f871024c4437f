#pragma once
// Tracked<T>: a field whose share of the world hash is kept up to date as it
// is written, so that hashing the world costs nothing per field.
//
// The world hash sums one term per hashed word: HashTerm(key, word), the key
// made from the owner's instance id and the field's place in its owner's
// HashState. While the owner is in the world hash (armed: see StateHasher),
// every write replaces the old value's terms with the new value's in
// TrackedSum. A write to an unarmed field is a plain store behind one
// branch. Copies start unarmed.
//
// Every write must go through the wrapper (assignment, the compound
// operators, Set); Get() and the conversion read. TrackedRef and
// TrackedList do the same for a reference and a list; any other container
// that is changed in place is hashed through a Tracked word that its owner
// updates after each change (see Unit::BuffsChanged).
#include <array>
#include <bit>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Varnok::Engine {

// The terms of every armed field; the engine's thread only.
struct TrackedSum {
  static inline uint64_t value = 0;
};

// One word's term: a 64x64-to-128-bit multiply folded in half. Not linear in
// the word, so changes to two words do not cancel in the sum by their bits.
inline uint64_t HashTerm(uint64_t key, uint64_t word) {
  const unsigned __int128 p = static_cast<unsigned __int128>(word ^ key) * 0x9E3779B97F4A7C15ULL;
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}
// Keys of consecutive words of one owner: odd, so never 0 (0: unarmed).
inline constexpr uint64_t kHashKeyStep = 0xD6E8FEB86659FD92ULL;  // even
// Two words' term: their full product, folded. Exact in each word for any
// value of the other but one (a key's chance), so one multiply does for both.
inline uint64_t HashPairTerm(uint64_t key, uint64_t a, uint64_t b) {
  const unsigned __int128 p = static_cast<unsigned __int128>(a ^ key) * (b ^ (key + kHashKeyStep));
  return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
}

// The words a value is hashed as: numbers and flags by their bits (floats
// exactly as stored), pairs of floats in one word.
inline uint64_t HashWordOf(float v) { return std::bit_cast<uint32_t>(v); }
inline uint64_t HashWordOf(double v) { return std::bit_cast<uint64_t>(v); }
inline uint64_t HashWordOf(bool v) { return v ? 1 : 0; }
template <class T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>)
inline uint64_t HashWordOf(T v) {
  return static_cast<uint64_t>(static_cast<int64_t>(v));
}
inline uint64_t HashWordOf(float a, float b) { return (HashWordOf(a) << 32) | HashWordOf(b); }
// Text as one word (FNV-1a), for fields written rarely.
inline uint64_t HashWordOf(std::string_view s) {
  uint64_t h = 0xCBF29CE484222325ULL;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  return h ^ s.size();
}

template <class T>
struct HashWords {
  static constexpr size_t kCount = 1;
  static std::array<uint64_t, 1> Of(const T& v) { return {HashWordOf(v)}; }
};
template <>
struct HashWords<Vector2> {
  static constexpr size_t kCount = 1;
  static std::array<uint64_t, 1> Of(Vector2 v) { return {HashWordOf(v.x, v.y)}; }
};
template <>
struct HashWords<Vector3> {
  static constexpr size_t kCount = 2;
  static std::array<uint64_t, 2> Of(Vector3 v) { return {HashWordOf(v.x, v.y), HashWordOf(v.z)}; }
};

// A reference by the identity of what it names (its database slot and
// generation), which does not change when that object goes.
template <class T>
struct HashWords<Ref<T>> {
  static constexpr size_t kCount = 1;
  static std::array<uint64_t, 1> Of(const Ref<T>& r) {
    return {r.Unchecked() ? (static_cast<uint64_t>(r.Slot()) << 32) | r.Generation() : 0};
  }
};

// A list as one word: its length and every element's words.
template <class E, class A>
uint64_t HashWordOfList(const std::vector<E, A>& list) {
  uint64_t h = list.size();
  for (const E& e : list)
    for (uint64_t w : HashWords<E>::Of(e)) h = (h ^ w) * 0x100000001B3ULL + 0x9E3779B97F4A7C15ULL;
  return h;
}

template <class T>
class Tracked {
 public:
  using Value = T;
  Tracked() = default;
  Tracked(const T& v) : v_(v) {}  // NOLINT: stands in for a T
  Tracked(const Tracked& o) : v_(o.v_) {}
  Tracked& operator=(const Tracked& o) {
    Set(o.v_);
    return *this;
  }
  Tracked& operator=(const T& v) {
    Set(v);
    return *this;
  }

  const T& Get() const { return v_; }
  operator const T&() const { return v_; }  // NOLINT: reads as a T
  const T* operator->() const { return &v_; }

  void Set(const T& v) {
    if (key_) Retally(v);
    else v_ = v;
  }
  template <class U>
  Tracked& operator+=(const U& d) {
    Set(static_cast<T>(v_ + d));
    return *this;
  }
  template <class U>
  Tracked& operator-=(const U& d) {
    Set(static_cast<T>(v_ - d));
    return *this;
  }
  template <class U>
  Tracked& operator*=(const U& d) {
    Set(static_cast<T>(v_ * d));
    return *this;
  }
  Tracked& operator++() {
    Set(static_cast<T>(v_ + 1));
    return *this;
  }
  Tracked& operator--() {
    Set(static_cast<T>(v_ - 1));
    return *this;
  }

  static constexpr size_t kWords = HashWords<T>::kCount;
  static_assert(kWords == 1 || kWords == 2);
  // Enters the world hash with `key`: returns the terms to add.
  uint64_t Arm(uint64_t key) const {
    assert(key_ == 0 && "a tracked field armed by two owners");
    key_ = key;
    term_ = Terms(key);
    return term_;
  }
  // Leaves it: returns the terms to take out.
  uint64_t Disarm() const {
    key_ = 0;
    return term_;
  }
  // This field's terms under `key` (its first word's): a pair of words in
  // one term, one multiply for a position.
  uint64_t Terms(uint64_t key) const { return TermOf(key, HashWords<T>::Of(v_)); }

 private:
  static uint64_t TermOf(uint64_t key, const std::array<uint64_t, kWords>& w) {
    if constexpr (kWords == 1) {
      return HashTerm(key, w[0]);
    } else {
      return HashPairTerm(key, w[0], w[1]);
    }
  }
  void Retally(const T& v) {
    const auto after = HashWords<T>::Of(v);
    const bool same = after == HashWords<T>::Of(v_);
    v_ = v;
    if (same) return;
    const uint64_t term = TermOf(key_, after);
    TrackedSum::value += term - term_;
    term_ = term;
  }

  T v_{};
  mutable uint64_t key_ = 0;   // the first word's key while armed
  mutable uint64_t term_ = 0;  // the value's term while armed
};

template <class T>
struct IsTracked : std::false_type {};
template <class T>
struct IsTracked<Tracked<T>> : std::true_type {};

// Arithmetic reads the value (vectors' operators are members of theirs).
#define VARNOK_TRACKED_OPERATOR(op)                                                    \
  template <class T, class U>                                                          \
    requires(!IsTracked<U>::value)                                                     \
  auto operator op(const Tracked<T>& a, const U& b) -> decltype(a.Get() op b) {        \
    return a.Get() op b;                                                               \
  }                                                                                    \
  template <class U, class T>                                                          \
    requires(!IsTracked<U>::value)                                                     \
  auto operator op(const U& a, const Tracked<T>& b) -> decltype(a op b.Get()) {        \
    return a op b.Get();                                                               \
  }                                                                                    \
  template <class T, class U>                                                          \
  auto operator op(const Tracked<T>& a, const Tracked<U>& b) -> decltype(a.Get() op b.Get()) { \
    return a.Get() op b.Get();                                                         \
  }
VARNOK_TRACKED_OPERATOR(+)
VARNOK_TRACKED_OPERATOR(-)
VARNOK_TRACKED_OPERATOR(*)
VARNOK_TRACKED_OPERATOR(/)
#undef VARNOK_TRACKED_OPERATOR

// A reference hashed by the instance id of what it was given (0: nothing),
// which stays its word when that object is gone.
template <class T>
class TrackedRef {
 public:
  TrackedRef() = default;
  TrackedRef(const TrackedRef& o) : ref_(o.ref_), id_(o.id_) {}
  TrackedRef& operator=(const TrackedRef& o) {
    Assign(o.ref_, o.id_);
    return *this;
  }
  TrackedRef& operator=(const Ref<T>& r) {
    Assign(r, IdOf(r.Get()));
    return *this;
  }
  TrackedRef& operator=(T* p) { return *this = Ref<T>(p); }
  TrackedRef& operator=(std::nullptr_t) {
    Assign(Ref<T>(), 0);
    return *this;
  }

  T* Get() const { return ref_.Get(); }
  T* operator->() const { return ref_.operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  const Ref<T>& AsRef() const { return ref_; }
  operator const Ref<T>&() const { return ref_; }  // NOLINT: reads as the reference
  friend bool operator==(const TrackedRef& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const TrackedRef& a, const T* b) { return a.Get() == b; }

  static constexpr size_t kWords = 1;
  uint64_t Arm(uint64_t key) const { return id_.Arm(key); }
  uint64_t Disarm() const { return id_.Disarm(); }
  uint64_t Terms(uint64_t key) const { return id_.Terms(key); }

 private:
  static uint64_t IdOf(const T* p) {
    if (!p) return 0;
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<uint64_t>(static_cast<int64_t>(p->GetInstanceID()));
    } else {
      const Object* o = dynamic_cast<const Object*>(p);
      return o ? static_cast<uint64_t>(static_cast<int64_t>(o->GetInstanceID())) : 0;
    }
  }
  void Assign(const Ref<T>& r, uint64_t id) {
    ref_ = r;
    id_ = id;
  }

  Ref<T> ref_;
  Tracked<uint64_t> id_;
};

// A list hashed as one word, the digest of its elements, which is worked
// out again after each change while the list is armed. Reads as the vector;
// the changes are the ones below.
template <class E, class A = std::allocator<E>>
class TrackedList {
 public:
  using Value = std::vector<E, A>;
  // Read as a container: elements are never written in place.
  using value_type = E;
  using size_type = size_t;
  using const_reference = const E&;
  using reference = const E&;
  using const_iterator = typename Value::const_iterator;
  using iterator = const_iterator;
  TrackedList() = default;
  TrackedList(const TrackedList& o) : v_(o.v_) {}
  TrackedList& operator=(const TrackedList& o) { return *this = o.v_; }
  TrackedList& operator=(const Value& v) {
    v_ = v;
    Changed();
    return *this;
  }
  TrackedList& operator=(Value&& v) {
    v_ = std::move(v);
    Changed();
    return *this;
  }
  TrackedList& operator=(std::initializer_list<E> v) { return *this = Value(v); }

  const Value& Get() const { return v_; }
  operator const Value&() const { return v_; }  // NOLINT: reads as the vector
  void Set(Value v) { *this = std::move(v); }
  size_t size() const { return v_.size(); }
  bool empty() const { return v_.empty(); }
  const E& operator[](size_t i) const { return v_[i]; }
  const E& front() const { return v_.front(); }
  const E& back() const { return v_.back(); }
  auto begin() const { return v_.begin(); }
  friend bool operator==(const TrackedList& a, const Value& b) { return a.v_ == b; }
  auto end() const { return v_.end(); }

  void clear() {
    v_.clear();
    Changed();
  }
  void push_back(const E& e) {
    v_.push_back(e);
    Changed();
  }
  template <class... Args>
  void assign(Args&&... args) {
    v_.assign(std::forward<Args>(args)...);
    Changed();
  }

  static constexpr size_t kWords = 1;
  uint64_t Arm(uint64_t key) const {
    assert(key_ == 0 && "a tracked field armed by two owners");
    key_ = key;
    word_ = Digest();
    return HashTerm(key_, word_);
  }
  uint64_t Disarm() const {
    const uint64_t terms = HashTerm(key_, word_);
    key_ = 0;
    return terms;
  }
  uint64_t Terms(uint64_t key) const { return HashTerm(key, Digest()); }

 private:
  uint64_t Digest() const { return HashWordOfList(v_); }
  void Changed() {
    if (!key_) return;
    const uint64_t word = Digest();
    TrackedSum::value += HashTerm(key_, word) - HashTerm(key_, word_);
    word_ = word;
  }

  Value v_;
  mutable uint64_t key_ = 0;
  mutable uint64_t word_ = 0;  // the digest while armed
};

template <class F>
concept TrackedField = requires(const F& f, uint64_t key) {
  { f.Arm(key) } -> std::same_as<uint64_t>;
  { f.Disarm() } -> std::same_as<uint64_t>;
  { f.Terms(key) } -> std::same_as<uint64_t>;
  F::kWords;
};

}  // namespace Varnok::Engine
