/*
 * Turns anchors, pivot and sizes into a rectangle and a local position. Sizes are computed on
 * demand from the parent's, up the chain to a root, while Apply writes positions to the Transform.
 * The setters store a value and place again at once; code that writes the fields directly has to
 * call Apply or ApplyTree to see the effect before the next interface pass.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(RectTransform)

namespace {
// The parent's rectangle, in the parent's space; a root has none.
bool ParentRect(const RectTransform& r, Rect& out) {
  const RectTransform* p = r.GetParentRect();
  if (!p) return false;
  out = p->GetRect();
  return true;
}
}  // namespace

// Looks at the immediate parent only; one without a RectTransform makes this element a root.
RectTransform* RectTransform::GetParentRect() const {
  const SceneObject* parent = GetSceneObject()->Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::GetSize() const {
  Rect p;
  if (!ParentRect(*this, p)) return sizeDelta;
  // Parent width 200, anchors 0 and 0.5 and sizeDelta 50 give 100 + 50 = 150.
  return {p.width * (anchorMax.x - anchorMin.x) + sizeDelta.x, p.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Rect RectTransform::GetRect() const {
  Vector2 s = GetSize();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
  Rect r = GetRect();
  c[0] = {r.XMin(), r.YMin(), 0};
  c[1] = {r.XMin(), r.YMax(), 0};
  c[2] = {r.XMax(), r.YMax(), 0};
  c[3] = {r.XMax(), r.YMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
  GetLocalCorners(c);
  const Transform& t = GetTransform();
  for (int i = 0; i < 4; ++i) c[i] = t.TransformPoint(c[i]);
}

void RectTransform::Apply() {
  Rect p;
  // A root keeps the position it has.
  if (!ParentRect(*this, p)) return;
  Vector3 local = GetTransform().GetLocalPosition();
  // The reference lies between the anchors at the pivot's fraction: for a parent from -100 to 100,
  // anchors 0 and 1 and pivot 0.25 it is -50.
  float ax = p.XMin() + p.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x);
  float ay = p.YMin() + p.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y);
  Vector3 want{ax + anchoredPosition.x, ay + anchoredPosition.y, local.z};
  if (!(want == local)) GetTransform().SetLocalPosition(want);
}

void RectTransform::ApplyTree() {
  Apply();
  // A child without a RectTransform ends the descent on its branch.
  for (Transform* child : GetTransform().Children())
    if (auto* r = child->GetSceneObject()->GetComponent<RectTransform>()) r->ApplyTree();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin = v;
  ApplyTree();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax = v;
  ApplyTree();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  anchoredPosition = v;
  // Size and pivot are unchanged, so the elements below keep their local places and need no pass.
  Apply();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta = v;
  ApplyTree();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot = v;
  ApplyTree();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Rect p;
  const bool hasParent = ParentRect(*this, p);
  if (axis == RectAxis::Horizontal) {
    sizeDelta.x = size - (hasParent ? p.width * (anchorMax.x - anchorMin.x) : 0.0f);
  } else {
    sizeDelta.y = size - (hasParent ? p.height * (anchorMax.y - anchorMin.y) : 0.0f);
  }
  ApplyTree();
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  const bool horizontal = edge == RectEdge::Left || edge == RectEdge::Right;
  const bool far = edge == RectEdge::Right || edge == RectEdge::Top;
  const float anchor = far ? 1.0f : 0.0f;
  float& aMin = horizontal ? anchorMin.x : anchorMin.y;
  float& aMax = horizontal ? anchorMax.x : anchorMax.y;
  float& sd = horizontal ? sizeDelta.x : sizeDelta.y;
  float& pos = horizontal ? anchoredPosition.x : anchoredPosition.y;
  const float pv = horizontal ? pivot.x : pivot.y;
  aMin = aMax = anchor;
  sd = size;
  // With size 40, inset 10 and pivot 0.5 the pivot lands 30 inside the edge: +30 from a near edge,
  // -30 from a far one.
  pos = far ? -inset - size * (1.0f - pv) : inset + size * pv;
  ApplyTree();
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
  ApplyTree();
}

}  // namespace Varnok::Engine
