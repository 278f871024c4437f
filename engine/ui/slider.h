#pragma once
// Slider: a value between minValue and maxValue, set by pressing or
// dragging along its rectangle (or the handle's area). The fill rectangle
// stretches to the value and the handle sits at it. Changes run
// onValueChanged (authored, with the new value) and the run-time listeners.
#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/selectable.h"

namespace Varnok::Engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
VARNOK_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider final : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  VARNOK_OBJECT(Slider, Selectable)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  CallbackList onValueChanged;

  float GetValue() const { return value; }
  // Clamped to the range (and rounded with wholeNumbers); notifies on a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float GetNormalizedValue() const;
  void SetNormalizedValue(float t);
  Event<float>& ValueChanged() { return valueChanged_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(const PointerEventData& e) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("value", value);
    v("direction", direction);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("onValueChanged", onValueChanged);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetValue", &Slider::SetValue);
  }

 protected:
  void OnEnable() override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& e);
  Event<float> valueChanged_;
};

}  // namespace Varnok::Engine
