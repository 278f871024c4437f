#pragma once
// Throttle effects: at most one firing of the child per `interval` for each
// source unit. Firings that come too early are dropped, or with isQueued held
// back and released later in order, one per interval. The template keeps one
// active pooled copy per source (one shared copy for source-less firings) in
// `instances`; a copy goes back to the pool once its source is destroyed.
#include <cstdint>
#include <map>
#include <vector>

#include "effects/effect_kind.h"
#include "engine/core/block_pool.h"

namespace Varnok::Combat::Effects {

// A first-in-first-out queue of held-back aims that keeps its storage once
// drained, so that a steady flow of held-back firings allocates nothing.
template <class T>
class HeldBack {
 public:
  bool Empty() const { return head_ == items_.size(); }
  size_t Size() const { return items_.size() - head_; }
  void Push(const T& item) { items_.push_back(item); }
  T Pop() {
    T item = items_[head_++];
    if (head_ == items_.size()) Clear();
    return item;
  }
  void Clear() {
    items_.clear();
    head_ = 0;
  }

 private:
  std::vector<T> items_;
  size_t head_ = 0;
};

// Held-back firings of a simple effect aim at nothing: a count is enough.
template <>
class HeldBack<NoAim> {
 public:
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  void Push(NoAim) { ++count_; }
  NoAim Pop() {
    --count_;
    return {};
  }
  void Clear() { count_ = 0; }

 private:
  size_t count_ = 0;
};

template <class E>
class ThrottleEffect : public KindEffect<ThrottleEffect<E>, E> {
  VARNOK_OBJECT(ThrottleEffect, E)
 public:
  using Kind = EffectKind<E>;

  float interval = 0;
  bool isQueued = false;
  Engine::Ref<E> effect;

  // ---- run time ----
  Engine::Ref<ThrottleEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;
  double lastCreateTime = 0;
  HeldBack<typename Kind::HeldAim> targets;
  // On the template, by sourceId; sources come and go: in the block pool.
  std::map<int32_t, Engine::Ref<ThrottleEffect>, std::less<int32_t>,
           Engine::PoolAllocator<std::pair<const int32_t, Engine::Ref<ThrottleEffect>>>>
      instances;

  void Fire(Unit* source, typename Kind::Aim aim);
  void TryCreate(typename Kind::Aim aim);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("interval", interval);
    v("isQueued", isQueued);
    v("effect", effect);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  ThrottleEffect* CopyFor(Unit* source);  // on the template
  bool MayFireNow();
  bool Retired();
  void Release();  // held-back firings that are due, oldest first
  bool armed_ = false;
  bool running_ = false;
};

}  // namespace Varnok::Combat::Effects

VARNOK_COMPOSITE_KINDS(ThrottleEffect, ThrottleEffect)
