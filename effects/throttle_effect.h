#pragma once
// Throttle effects: at most one firing of the child per `interval` for each
// source unit. Firings that come too early are dropped, or with isQueued held
// back and released later in order, one per interval. The template keeps one
// active pooled copy per source (one shared copy for source-less firings) in
// `instances`; a copy goes back to the pool once its source is destroyed.
#include <cstdint>
#include <map>
#include <vector>

#include "effects/simple_effect.h"
#include "engine/core/ref.h"

namespace Varnok::Combat::Effects {

struct ThrottleOps;

// A first-in-first-out queue that keeps its storage once drained, so that a
// steady flow of held-back firings allocates nothing.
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

class UnitThrottleEffect : public UnitEffect {
  VARNOK_OBJECT(UnitThrottleEffect, UnitEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using UnitEffect::Create;
  float interval = 0;
  bool isQueued = false;
  Engine::Ref<UnitEffect> effect;

  // ---- run time ----
  Engine::Ref<UnitThrottleEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;
  double lastCreateTime = 0;
  HeldBack<Engine::Ref<Unit>> targets;
  std::map<int32_t, Engine::Ref<UnitThrottleEffect>> instances;  // on the template, by sourceId

  void Create(Unit* source, Unit* target) override;
  void TryCreate(Unit* target);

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
  friend struct ThrottleOps;
  void Release();  // held-back firings that are due, oldest first
  bool armed_ = false;
  bool running_ = false;
};

class LocationThrottleEffect : public LocationEffect {
  VARNOK_OBJECT(LocationThrottleEffect, LocationEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using LocationEffect::Create;
  float interval = 0;
  bool isQueued = false;
  Engine::Ref<LocationEffect> effect;

  // ---- run time ----
  Engine::Ref<LocationThrottleEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;
  double lastCreateTime = 0;
  HeldBack<Engine::Vector3> targets;
  std::map<int32_t, Engine::Ref<LocationThrottleEffect>> instances;

  void Create(Unit* source, Engine::Vector3 target) override;
  void TryCreate(Engine::Vector3 target);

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
  friend struct ThrottleOps;
  void Release();  // held-back firings that are due, oldest first
  bool armed_ = false;
  bool running_ = false;
};

class SimpleThrottleEffect : public SimpleEffect {
  VARNOK_OBJECT(SimpleThrottleEffect, SimpleEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using SimpleEffect::Create;
  float interval = 0;
  bool isQueued = false;
  Engine::Ref<SimpleEffect> effect;

  // ---- run time ----
  Engine::Ref<SimpleThrottleEffect> original;
  Engine::Ref<Unit> sourceUnit;
  int32_t sourceId = 0;
  double lastCreateTime = 0;
  int32_t remainingCount = 0;  // held-back firings
  std::map<int32_t, Engine::Ref<SimpleThrottleEffect>> instances;

  void Create(Unit* source) override;
  void TryCreate();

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
  friend struct ThrottleOps;
  void Release();  // held-back firings that are due, oldest first
  bool armed_ = false;
  bool running_ = false;
};

}  // namespace Varnok::Combat::Effects
