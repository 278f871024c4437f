#pragma once
// ScrollRect: a scroll view. Its content (larger than the viewport) moves
// under the viewport when dragged or scrolled with the wheel. Clamped
// movement keeps the content covering the viewport; elastic lets it go
// past and springs back; unrestricted does neither. With inertia a drag
// keeps moving after the release, slowing by decelerationRate per second.
// Normalised positions run 0..1: horizontal 0 shows the content's left
// edge, vertical 0 its bottom edge (1 its top).
#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/rect.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_handlers.h"

namespace Varnok::Engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
VARNOK_ENUM(MovementType, Unrestricted, Elastic, Clamped)

class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
  VARNOK_OBJECT(ScrollRect, Behaviour)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // its own rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 20;  // content units per wheel step

  Vector2 GetNormalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float GetHorizontalNormalizedPosition() { return GetNormalizedPosition().x; }
  float GetVerticalNormalizedPosition() { return GetNormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  Vector2 GetVelocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  Vector2 ViewportSize();
  Vector2 ContentSize();
  Event<Vector2>& ValueChanged() { return valueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
    v("scrollSensitivity", scrollSensitivity);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
    m("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
  }

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* View();
  // The content's rectangle in the viewport's space, and the viewport's.
  bool Bounds(Rect& contentBounds, Rect& viewBounds);
  // How far the content must move to cover the viewport (clamped movement).
  Vector2 Offset(Vector2 delta);
  void SetContentPosition(Vector2 p);
  bool LocalPointer(const PointerEventData& e, Vector2& local);

  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_, prevPosition_;
  Vector2 velocity_;
  Event<Vector2> valueChanged_;
};

}  // namespace Varnok::Engine
