#pragma once
// FloatAttribute: a modifiable stat. The actual value, base * scale + delta
// clamped to bounds, is computed on every read. Modifiers are whole records
// applied and later removed with the same record.
#include "engine/core/event.h"
#include "engine/core/math.h"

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

  template <class V>
  void Fields(V& v) {
    v("baseValue", baseValue);
    v("delta", delta);
    v("scale", scale);
    v("bounds", bounds);
  }
};

}  // namespace Varnok::Combat
