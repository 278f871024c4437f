#pragma once
// FloatAttribute: a modifiable stat. The actual value, base * scale + delta
// clamped to bounds, is computed on every read. Modifiers are whole records
// applied and later removed with the same record.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/tracked.h"

namespace Varnok::Combat {

struct FloatAttribute {
  float baseValue = 0;
  float delta = 0;
  float scale = 1;
  Engine::Vector2 bounds{0.0f, Engine::FloatMath::Infinity};  // x lower, y upper
  Engine::Event<float> ChangedEvent;  // raised with the actual value

  FloatAttribute() = default;
  explicit FloatAttribute(float base) : baseValue(base) {}
  // Copies carry the values, never the subscribers.
  FloatAttribute(const FloatAttribute& o) : baseValue(o.baseValue), delta(o.delta), scale(o.scale), bounds(o.bounds) {}
  FloatAttribute& operator=(const FloatAttribute& o) {
    baseValue = o.baseValue;
    delta = o.delta;
    scale = o.scale;
    bounds = o.bounds;
    Changed();
    return *this;
  }

  float GetBaseValue() const { return baseValue; }
  void SetBaseValue(float v);
  float GetDelta() const { return delta; }
  void SetDelta(float v);
  float GetScale() const { return scale; }
  void SetScale(float v);

  float GetActualValue() const {
    float a = baseValue * scale + delta;
    if (a < bounds.x) return bounds.x;
    if (a > bounds.y) return bounds.y;
    return a;
  }

  // Adds the modifier's base and delta and multiplies its scale in; Remove
  // undoes it. Both always announce the value. The modifier's bounds are unused.
  void Apply(const FloatAttribute& modifier);
  void Remove(const FloatAttribute& modifier);

  // The world hash's view (a TrackedField, engine/core/tracked.h): one word,
  // the actual value's bits, kept up to date by the setters, Apply, Remove
  // and assignment. So once its unit is in play a stat is written through
  // those, never through the members.
  static constexpr size_t kWords = 1;
  uint64_t Arm(uint64_t key) const {
    hashKey_ = key;
    hashWord_ = Engine::HashWordOf(GetActualValue());
    return Engine::HashTerm(key, hashWord_);
  }
  uint64_t Disarm() const {
    const uint64_t terms = Engine::HashTerm(hashKey_, hashWord_);
    hashKey_ = 0;
    return terms;
  }
  uint64_t Terms(uint64_t key) const { return Engine::HashTerm(key, Engine::HashWordOf(GetActualValue())); }

  template <class V>
  void Fields(V& v) {
    v("baseValue", baseValue);
    v("delta", delta);
    v("scale", scale);
    v("bounds", bounds);
  }

 private:
  void Changed() {
    if (!hashKey_) return;
    const uint64_t word = Engine::HashWordOf(GetActualValue());
    Engine::TrackedSum::value += Engine::HashTerm(hashKey_, word) - Engine::HashTerm(hashKey_, hashWord_);
    hashWord_ = word;
  }
  mutable uint64_t hashKey_ = 0;   // while armed
  mutable uint64_t hashWord_ = 0;
};

}  // namespace Varnok::Combat
