/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle rectangle.
 * Presses and drags become a fraction along the track, which SetNormalizedValue turns into a value
 * for Set to clamp, show and announce. OnEnable clamps and shows the stored value without
 * notifying.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Slider)

namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void Slider::OnEnable() {
  Selectable::OnEnable();
  value = Clamp(value);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  // The limits may be given in either order, but std::clamp needs the lower one first.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  // Stops here when nothing changed, so a listener that sets the same value again does not start a
  // loop.
  if (v == value) return;
  value = v;
  UpdateVisuals();
  if (!notify) return;
  // The authored callbacks may destroy this slider, so the reference is tested before its own
  // event is touched.
  const Ref<Slider> alive(this);
  onValueChanged.Invoke(v);
  if (alive) valueChanged_.Raise(v);
}

float Slider::GetNormalizedValue() const {
  if (minValue == maxValue) return 0;
  return FloatMath::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * FloatMath::Clamp01(t)); }

void Slider::UpdateVisuals() {
  float t = GetNormalizedValue();
  const bool vertical = Vertical(direction), reversed = Reversed(direction);
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    float& lo = vertical ? mn.y : mn.x;
    float& hi = vertical ? mx.y : mx.x;
    // At t = 0.3 the fill spans 0 to 0.3 along its axis, or 0.7 to 1 when reversed; across it the
    // fill spans everything.
    if (reversed) lo = 1 - t; else hi = t;
    fill->anchorMin = mn;
    fill->anchorMax = mx;
    fill->ApplyTree();
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 mn{0, 0}, mx{1, 1};
    float at = reversed ? 1 - t : t;
    // Both anchors meet at one point, so the handle moves along the axis without stretching.
    if (vertical) mn.y = mx.y = at; else mn.x = mx.x = at;
    handle->anchorMin = mn;
    handle->anchorMax = mx;
    handle->ApplyTree();
  }
}

void Slider::FollowPointer(const PointerEventData& e) {
  // Along the handle's area when there is a handle, else the slider's own rectangle.
  RectTransform* area = handleRect ? handleRect->GetParentRect() : nullptr;
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Canvas* canvas = Canvas::Of(GetSceneObject());
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, e.position, canvas ? canvas->GetEventCamera() : nullptr,
                                                                local))
    return;
  Rect r = area->GetRect();
  // Measured from the rectangle's low edge, so the pivot does not matter: x = -100, width 200 and
  // a local x of -50 give 0.25. Fractions outside 0..1 are clamped by SetNormalizedValue.
  float t = Vertical(direction) ? (r.height > 0 ? (local.y - r.y) / r.height : 0)
                                : (r.width > 0 ? (local.x - r.x) / r.width : 0);
  if (Reversed(direction)) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // Asked again because the base method does not report whether it took the press.
  if (TakesPress(e)) FollowPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (TakesPress(e)) FollowPointer(e);
}

}  // namespace Varnok::Engine
