#pragma once
// RectTransform: the rectangle of an interface element, placed in its
// parent's rectangle. Anchors (fractions of the parent's rectangle) give
// the reference corners; the size is the anchors' span plus sizeDelta; the
// pivot (a fraction of the element's own rectangle) is the point that sits
// at anchoredPosition from the anchor reference, and the point the element
// turns and scales about. It drives its object's local position: writing
// any of the values places the object at once, and the interface pass
// places every element again each frame (after parents resize).
#include "engine/core/math.h"
#include "engine/core/rect.h"
#include "engine/scene/component.h"

namespace Varnok::Engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

class RectTransform final : public Component {
  VARNOK_OBJECT(RectTransform, Component)
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 pivot{0.5f, 0.5f};

  // The rectangle in the element's own space: the pivot at (0, 0).
  Rect GetRect() const;
  Vector2 GetSize() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  void GetLocalCorners(Vector3 corners[4]) const;

  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetPivot(Vector2 v);
  // Makes the rectangle `size` long on the axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  // Anchors to one edge of the parent and places the rectangle `inset` from
  // it, `size` long across that axis (how layout groups place children).
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  // Anchors at both ends of the parent on both axes: the element fills it.
  void Stretch();

  // The parent element's RectTransform (null at a root).
  RectTransform* GetParentRect() const;
  // Places the object from the values and the parent's rectangle now.
  void Apply();
  // Apply for this element and every element below it, parents first.
  void ApplyTree();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
    v("pivot", pivot);
  }
};

}  // namespace Varnok::Engine
