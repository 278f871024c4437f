/*
 * Moves a content rectangle under a view by drag, wheel, normalized position and per-frame motion.
 * Bounds measures both rectangles in the view's own space, and Offset turns them into the
 * correction that brings the content back over the view. Drag, wheel and frame steps propose a
 * position, add that correction as the movement type asks, and finish in SetContentPosition.
 * OnBeginDrag must record the start points before OnDrag can use them. LateUpdate estimates
 * velocity_ during a drag and spends it afterwards.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(ScrollRect)

namespace {
// How far past the edge an elastic drag goes: less and less the farther it is pulled.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Pulling 100 units past a 100-unit view gives (1 - 1 / 1.55) * 100, about 35.5. The result
  // keeps the sign of the pull and levels off towards viewSize.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring. The polynomial in e stands for exp(-x), so a long frame
// decays smoothly instead of blowing up. velocity carries the motion from one call to the next,
// and dt must not be zero.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime, x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // The step reached or crossed the target: stop exactly on it, with the velocity at zero.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::View() {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& contentBounds, Rect& viewBounds) {
  RectTransform* c = content.Get();
  RectTransform* v = View();
  if (!c || !v) return false;
  viewBounds = v->GetRect();
  // Corners go through world space, so scale and rotation between content and view are included;
  // rotated content is measured by its upright bounding box.
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 mn{FloatMath::Infinity, FloatMath::Infinity}, mx{-FloatMath::Infinity, -FloatMath::Infinity};
  for (const Vector3& w : corners) {
    Vector3 p = v->GetTransform().InverseTransformPoint(w);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 size = mx - mn, view = viewBounds.Max() - viewBounds.Min();
  for (int a = 0; a < 2; ++a) {
    float& lo = a == 0 ? mn.x : mn.y;
    float& hi = a == 0 ? mx.x : mx.y;
    float s = a == 0 ? size.x : size.y, vs = a == 0 ? view.x : view.y, pv = a == 0 ? c->pivot.x : c->pivot.y;
    // With a view of 100, content of 60 and a pivot of 1, lo drops by 40 and hi stays, so the
    // content hangs from its top or right edge. Without this Offset could never satisfy both
    // edges.
    if (s < vs) {
      float extra = vs - s;
      lo -= extra * pv;
      hi += extra * (1 - pv);
    }
  }
  contentBounds = Rect::MinMax(mn.x, mn.y, mx.x, mx.y);
  return true;
}

// Tests the content as if already moved by delta, without moving it. Unrestricted movement,
// missing rectangles and a switched-off axis ask for no correction.
Vector2 ScrollRect::Offset(Vector2 delta) {
  Rect cb, vb;
  Vector2 offset;
  if (movementType == MovementType::Unrestricted || !Bounds(cb, vb)) return offset;
  // Content 0..300 in a view 0..100: d = 20 leaves a gap at the low edge and returns -20, while d
  // = -220 puts the high edge at 80 and returns 20.
  auto axis = [&](bool on, float cMin, float cMax, float vMin, float vMax, float d) {
    if (!on) return 0.0f;
    float lo = cMin + d, hi = cMax + d;
    if (lo > vMin) return vMin - lo;
    if (hi < vMax) return vMax - hi;
    return 0.0f;
  };
  offset.x = axis(horizontal, cb.XMin(), cb.XMax(), vb.XMin(), vb.XMax(), delta.x);
  offset.y = axis(vertical, cb.YMin(), cb.YMax(), vb.YMin(), vb.YMax(), delta.y);
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  // An unchanged position raises no event, so listeners hear from here only when the content
  // moves.
  if (p == c->anchoredPosition) return;
  c->SetAnchoredPosition(p);
  valueChanged_.Raise(GetNormalizedPosition());
}

Vector2 ScrollRect::ViewportSize() {
  RectTransform* v = View();
  return v ? v->GetSize() : Vector2{};
}

Vector2 ScrollRect::ContentSize() {
  RectTransform* c = content.Get();
  return c ? c->GetSize() : Vector2{};
}

Vector2 ScrollRect::GetNormalizedPosition() {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return {};
  auto axis = [](float cMin, float cSize, float vMin, float vSize) {
    // Without spare length the division below has nothing to divide by, so the answer is 0 or 1 by
    // the side the content lies on.
    if (cSize <= vSize) return vMin > cMin ? 1.0f : 0.0f;
    // Content 300 long starting at -50, in a view 100 long starting at 0, gives 50 / 200 = 0.25.
    return (vMin - cMin) / (cSize - vSize);
  };
  return {axis(cb.XMin(), cb.width, vb.XMin(), vb.width), axis(cb.YMin(), cb.height, vb.YMin(), vb.height)};
}

// Each axis raises its own event, so a listener hears first of the new x with the old y, then of
// both.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetHorizontalNormalizedPosition(p.x);
  SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
  Rect cb, vb;
  RectTransform* c = content.Get();
  if (!c || !Bounds(cb, vb)) return;
  // The reverse of GetNormalizedPosition: v = 0.25 with 300 units of content in a view of 100
  // starting at 0 puts the low edge at -50. v is not clamped, so values outside 0..1 place the
  // content past its edge.
  float newMin = vb.XMin() - v * (cb.width - vb.width);
  Vector2 pos = c->anchoredPosition;
  pos.x += newMin - cb.XMin();
  c->SetAnchoredPosition(pos);
  // Otherwise leftover inertia would carry the content away from the position just set.
  velocity_.x = 0;
  valueChanged_.Raise(GetNormalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  Rect cb, vb;
  RectTransform* c = content.Get();
  if (!c || !Bounds(cb, vb)) return;
  float newMin = vb.YMin() - v * (cb.height - vb.height);
  Vector2 pos = c->anchoredPosition;
  pos.y += newMin - cb.YMin();
  c->SetAnchoredPosition(pos);
  velocity_.y = 0;
  valueChanged_.Raise(GetNormalizedPosition());
}

bool ScrollRect::LocalPointer(const PointerEventData& e, Vector2& local) {
  RectTransform* v = View();
  if (!v) return false;
  Canvas* canvas = Canvas::Of(GetSceneObject());
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, canvas ? canvas->GetEventCamera() : nullptr,
                                                                  local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // Content that is still coasting stops here, before a drag is under way.
  if (e.button == PointerButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (e.button != PointerButton::Left || !content) return;
  // From where the press began: the content keeps under the finger, the
  // drag threshold included.
  PointerEventData press = e;
  press.position = e.pressPosition;
  if (!LocalPointer(press, pointerStart_)) return;
  contentStart_ = content->anchoredPosition;
  // Set last, so a press that cannot be mapped to the view starts no drag and OnDrag ignores what
  // follows.
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !content) return;
  Vector2 local;
  if (!LocalPointer(e, local)) return;
  // Worked out from the start of the drag, not from the last event, so rounding and edge
  // corrections do not add up.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = Offset(position - content->anchoredPosition);
  position += offset;
  if (movementType == MovementType::Elastic) {
    Vector2 view = ViewportSize();
    // The offset has already put the content back at its edge; this gives part of the pull back.
    // Pulled 50 past the low edge of a 100-unit view, offset is -50 and the content ends about
    // 21.6 past the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view.y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
  if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  if (!content) return;
  Vector2 d = e.scrollDelta;
  // The wheel moves a vertical-only view up and down, a horizontal-only one sideways.
  if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
  if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
  // Wheel away from the user shows what is above: the content moves down.
  Vector2 position = content->anchoredPosition + Vector2{-d.x, -d.y} * scrollSensitivity;
  // Elastic movement is left uncorrected here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) position += Offset(position - content->anchoredPosition);
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  // Both the spring and the velocity estimate divide by dt.
  if (!(dt > 0)) return;
  Vector2 offset = Offset({});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vector2 position = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      float& p = a == 0 ? position.x : position.y;
      float& v = a == 0 ? velocity_.x : velocity_.y;
      float off = a == 0 ? offset.x : offset.y;
      // The spring takes over an axis that is past its edge, while the other axis may still coast.
      if (movementType == MovementType::Elastic && off != 0) {
        p = SmoothDamp(p, p + off, v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowing independent of frame rate: at 0.135, a speed of
        // 1000 falls to about 135 after one second, however many frames that took.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
    SetContentPosition(position);
  }
  if (dragging_ && inertia) {
    Vector2 now = (c->anchoredPosition - prevPosition_) / dt;
    // Blends towards the latest speed to smooth out uneven pointer steps: a frame of 0.02 s takes
    // 20% of the new value, one of 0.1 s or longer takes all of it.
    velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
  }
  // Must follow the estimate above, and runs outside drags too, so the first frame of a drag has a
  // recent position to compare with.
  prevPosition_ = c->anchoredPosition;
}

void ScrollRect::OnDisable() {
  // A view disabled in mid-drag must not come back still dragging or coasting.
  dragging_ = false;
  velocity_ = {};
}

}  // namespace Varnok::Engine
