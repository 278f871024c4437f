#pragma once
// Event<Args...>: a multicast callback list. Raised synchronously in
// subscription order; a raise walks the list as it was when the raise began;
// adding a handler twice calls it twice; Remove takes out the last matching
// entry. Delegates bound to the same (object, method) compare equal.
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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
    d.closure_ = std::make_shared<Closure<std::decay_t<F>>>(std::forward<F>(f));
    d.thunk_ = &ClosureThunk<std::decay_t<F>>;
    std::memcpy(d.method_, &key, sizeof(key));
    d.keyed_ = true;
    return d;
  }
  // A callable whose identity is this delegate itself (keep it to remove it).
  template <class F>
  static Delegate Lambda(F&& f) {
    Delegate d;
    d.closure_ = std::make_shared<Closure<std::decay_t<F>>>(std::forward<F>(f));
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

  void Add(const Handler& h) { Mutable().items.push_back(h); }
  template <class C>
  void Add(C* obj, void (C::*method)(Args...)) { Add(Handler(obj, method)); }

  // Removes the last entry equal to h; returns whether one was found.
  bool Remove(const Handler& h) {
    if (!list_) return false;
    auto& items = list_->items;
    for (size_t i = items.size(); i-- > 0;) {
      if (items[i] == h) {
        auto& mine = Mutable().items;
        mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }
  template <class C>
  bool Remove(C* obj, void (C::*method)(Args...)) { return Remove(Handler(obj, method)); }

  void Clear() {
    Release(list_);
    list_ = nullptr;
  }
  size_t Count() const { return list_ ? list_->items.size() : 0; }

  void Raise(Args... args) const {
    List* l = list_;
    if (!l || l->items.empty()) return;
    ++l->refs;
    struct Guard {
      List* l;
      ~Guard() { Release(l); }
    } guard{l};
    for (const Handler& h : l->items) h(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct List {
    int refs = 1;
    std::vector<Handler> items;
  };
  static void Release(List* l) {
    if (l && --l->refs == 0) delete l;
  }
  // Copy on write: a list being walked by a raise is never changed.
  List& Mutable() {
    if (!list_) {
      list_ = new List;
    } else if (list_->refs > 1) {
      List* copy = new List;
      copy->items = list_->items;
      Release(list_);
      list_ = copy;
    }
    return *list_;
  }
  List* list_ = nullptr;
};

}  // namespace Varnok::Engine
