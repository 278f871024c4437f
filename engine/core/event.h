#pragma once
// Event<Args...>: a multicast callback list. Raised synchronously in
// subscription order; a raise walks the list as it was when the raise began;
// adding a handler twice calls it twice; Remove takes out the last matching
// entry. Delegates bound to the same (object, method) compare equal. Raising,
// and subscribing or unsubscribing once the list has grown, allocate nothing.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"

namespace Varnok::Engine {

template <class... Args>
class Delegate {
 public:
  Delegate() = default;

  // Bound to a member function of an object.
  template <class C>
  Delegate(C* obj, void (C::*method)(Args...)) : target_(obj), thunk_(&MemberThunk<C>) {
    static_assert(sizeof(method) <= sizeof(method_));
    std::memcpy(method_, &method, sizeof(method));
  }
  // A free function.
  Delegate(void (*fn)(Args...)) : thunk_(&FreeThunk) {
    static_assert(sizeof(fn) <= sizeof(method_));
    std::memcpy(method_, &fn, sizeof(fn));
  }
  // A callable whose identity is (owner, key): two delegates made with the
  // same owner and key are the same subscription.
  template <class F>
  static Delegate Keyed(const void* owner, uintptr_t key, F&& f) {
    Delegate d;
    d.target_ = const_cast<void*>(owner);
    d.closure_ = MakeClosure(std::forward<F>(f));
    d.thunk_ = &ClosureThunk<std::decay_t<F>>;
    std::memcpy(d.method_, &key, sizeof(key));
    d.keyed_ = true;
    return d;
  }
  // A callable whose identity is this delegate itself (keep it to remove it).
  template <class F>
  static Delegate Lambda(F&& f) {
    Delegate d;
    d.closure_ = MakeClosure(std::forward<F>(f));
    d.thunk_ = &ClosureThunk<std::decay_t<F>>;
    d.target_ = d.closure_.get();
    return d;
  }

  void operator()(Args... args) const { thunk_(*this, args...); }
  explicit operator bool() const { return thunk_ != nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.target_ != b.target_ || a.keyed_ != b.keyed_) return false;
    if (a.keyed_) return std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
    return a.thunk_ == b.thunk_ && std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0 &&
           a.closure_ == b.closure_;
  }

 private:
  using Thunk = void (*)(const Delegate&, Args...);
  struct ClosureBase {
    virtual ~ClosureBase() = default;
  };
  template <class F>
  struct Closure : ClosureBase {
    explicit Closure(F f) : fn(std::move(f)) {}
    F fn;
  };
  // Closures live in the block pool: subscribing a script handler allocates
  // nothing once the pool has grown.
  template <class F>
  static std::shared_ptr<Closure<std::decay_t<F>>> MakeClosure(F&& f) {
    return std::allocate_shared<Closure<std::decay_t<F>>>(PoolAllocator<Closure<std::decay_t<F>>>{},
                                                         std::forward<F>(f));
  }

  template <class C>
  static void MemberThunk(const Delegate& d, Args... args) {
    void (C::*m)(Args...);
    std::memcpy(&m, d.method_, sizeof(m));
    (static_cast<C*>(d.target_)->*m)(args...);
  }
  static void FreeThunk(const Delegate& d, Args... args) {
    void (*fn)(Args...);
    std::memcpy(&fn, d.method_, sizeof(fn));
    fn(args...);
  }
  template <class F>
  static void ClosureThunk(const Delegate& d, Args... args) {
    static_cast<Closure<F>*>(d.closure_.get())->fn(args...);
  }

  void* target_ = nullptr;
  Thunk thunk_ = nullptr;
  alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
  std::shared_ptr<ClosureBase> closure_;
  bool keyed_ = false;
};

template <class... Args>
class Event {
 public:
  using Handler = Delegate<Args...>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() { Release(list_); }

  void Add(const Handler& h) {
    List& l = Ensure();
    l.items.push_back({h, kLive});
    ++l.live;
  }
  template <class C>
  void Add(C* obj, void (C::*method)(Args...)) { Add(Handler(obj, method)); }

  // Removes the last entry equal to h; returns whether one was found.
  bool Remove(const Handler& h) {
    if (!list_) return false;
    auto& items = list_->items;
    for (size_t i = items.size(); i-- > 0;) {
      if (items[i].removedAt != kLive || !(items[i].handler == h)) continue;
      Drop(*list_, i);
      return true;
    }
    return false;
  }
  template <class C>
  bool Remove(C* obj, void (C::*method)(Args...)) { return Remove(Handler(obj, method)); }

  void Clear() {
    if (!list_) return;
    for (size_t i = list_->items.size(); i-- > 0;)
      if (list_->items[i].removedAt == kLive) Drop(*list_, i);
  }
  size_t Count() const { return list_ ? list_->live : 0; }

  void Raise(Args... args) const {
    List* l = list_;
    if (!l || l->live == 0) return;
    // The list as it was when the raise began: entries added later lie past
    // `count`, entries removed later are still called.
    const size_t count = l->items.size();
    const uint64_t began = l->version;
    ++l->refs;
    ++l->raising;
    struct Guard {
      List* l;
      ~Guard() {
        if (--l->raising == 0 && l->removedDuringRaise) Compact(*l);
        Release(l);
      }
    } guard{l};
    // By index: a handler that adds may move the entries.
    for (size_t i = 0; i < count; ++i) {
      const Entry& e = l->items[i];
      if (e.removedAt > began) e.handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  static constexpr uint64_t kLive = ~uint64_t{0};
  struct Entry {
    Handler handler;
    uint64_t removedAt;  // the list's version when it was removed; kLive while listed
  };
  // Subscribing and unsubscribing reuse the list once it has grown, and the
  // lists of events that are gone serve new events (units die, new ones
  // spawn): nothing is allocated in steady state. While a raise walks the
  // list, removed entries stay in place, marked, and go when the outermost
  // raise ends.
  struct List {
    int refs = 1;
    int raising = 0;
    bool removedDuringRaise = false;
    uint64_t version = 0;
    size_t live = 0;
    PooledVector<Entry> items;
    List* nextSpare = nullptr;

    static void* operator new(size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, size_t size) { BlockPool::Free(p, size); }
  };
  // Lists of events that are gone, by thread (events live on the engine's).
  static inline thread_local List* spare_ = nullptr;

  static void Release(List* l) {
    if (!l || --l->refs > 0) return;
    l->items.clear();  // lets go of closures now
    l->refs = 1;
    l->raising = 0;
    l->removedDuringRaise = false;
    l->version = 0;
    l->live = 0;
    l->nextSpare = spare_;
    spare_ = l;
  }
  static void Compact(List& l) {
    size_t out = 0;
    for (size_t i = 0; i < l.items.size(); ++i)
      if (l.items[i].removedAt == kLive) {
        if (out != i) l.items[out] = std::move(l.items[i]);
        ++out;
      }
    l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(out), l.items.end());
    l.removedDuringRaise = false;
  }
  static void Drop(List& l, size_t i) {
    --l.live;
    if (l.raising > 0) {
      l.items[i].removedAt = ++l.version;
      l.removedDuringRaise = true;
    } else {
      l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  List& Ensure() {
    if (!list_) {
      if (spare_) {
        list_ = spare_;
        spare_ = spare_->nextSpare;
        list_->nextSpare = nullptr;
      } else {
        list_ = new List;
      }
    }
    return *list_;
  }
  List* list_ = nullptr;
};

}  // namespace Varnok::Engine
