/*
 * Measures and places a tree of rectangles. For each axis a first pass gathers sizes from the
 * leaves up, then a second places from the root down. The horizontal axis is finished before the
 * vertical one starts, so heights can depend on final widths. The size queries weigh the
 * components of one object against each other by priority.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(LayoutElement)

namespace {

enum class Which { Min, Preferred, Flexible };

float Query(const ILayoutElement& e, RectAxis axis, Which which) {
  const bool h = axis == RectAxis::Horizontal;
  switch (which) {
    case Which::Min: return h ? e.GetMinWidth() : e.GetMinHeight();
    case Which::Preferred: return h ? e.GetPreferredWidth() : e.GetPreferredHeight();
    case Which::Flexible: return h ? e.GetFlexibleWidth() : e.GetFlexibleHeight();
  }
  return -1;
}

// The value of the highest-priority elements that have one (the largest
// among equals); `fallback` when none has a say.
float Property(const RectTransform& rect, RectAxis axis, Which which, float fallback) {
  float value = fallback;
  // Starts far below ordinary priorities, so even an element with a negative one replaces the
  // fallback.
  int priority = -(1 << 30);
  for (Component* c : rect.GetSceneObject()->Components()) {
    auto* b = dynamic_cast<Behaviour*>(c);
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!b || !e || !b->IsActiveAndEnabled()) continue;
    float v = Query(*e, axis, which);
    // A negative size means no opinion, and is dropped before priorities are compared: an element
    // of priority 1 answering -1 does not hide one of priority 0 answering 50.
    if (v < 0) continue;
    int p = e->GetLayoutPriority();
    // Priority beats size: 30 at priority 1 wins over 80 at priority 0.
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority) {
      value = std::max(value, v);
    }
  }
  return value;
}

template <class F>
void ForComponents(RectTransform& rect, F&& f) {
  for (Component* c : rect.GetSceneObject()->Components()) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b && b->IsActiveAndEnabled()) f(c);
  }
}

// Sizes, children before parents.
void CalculateInputs(RectTransform& rect, RectAxis axis) {
  // An inactive child, or one without a RectTransform, ends the descent, so nothing below it is
  // measured; SetLayout skips the same branches.
  for (Transform* child : rect.GetTransform().Children()) {
    SceneObject* o = child->GetSceneObject();
    if (!o->IsActiveInHierarchy()) continue;
    if (auto* r = o->GetComponent<RectTransform>()) CalculateInputs(*r, axis);
  }
  ForComponents(rect, [&](Component* c) {
    if (auto* e = dynamic_cast<ILayoutElement*>(c)) {
      if (axis == RectAxis::Horizontal) e->CalculateLayoutInputHorizontal();
      else e->CalculateLayoutInputVertical();
    }
  });
}

// Placements, parents before children; an element's own fitter before its group.
void SetLayout(RectTransform& rect, RectAxis axis) {
  // The rectangle must have its own size before a group shares that space among the children.
  for (bool self : {true, false})
    ForComponents(rect, [&](Component* c) {
      auto* ctl = dynamic_cast<ILayoutController*>(c);
      if (!ctl || ctl->ControlsSelf() != self) return;
      if (axis == RectAxis::Horizontal) ctl->SetLayoutHorizontal();
      else ctl->SetLayoutVertical();
    });
  for (Transform* child : rect.GetTransform().Children()) {
    SceneObject* o = child->GetSceneObject();
    if (!o->IsActiveInHierarchy()) continue;
    if (auto* r = o->GetComponent<RectTransform>()) SetLayout(*r, axis);
  }
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, RectAxis axis) {
  return std::max(0.0f, Property(rect, axis, Which::Min, 0));
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, RectAxis axis) {
  // Preferred is raised to the minimum: a minimum of 80 with a preferred size of 50 gives 80.
  return std::max(GetMinSize(rect, axis), Property(rect, axis, Which::Preferred, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, RectAxis axis) {
  return std::max(0.0f, Property(rect, axis, Which::Flexible, 0));
}

bool LayoutUtility::TakesPart(const RectTransform& child) {
  if (!child.GetSceneObject()->IsActiveInHierarchy()) return false;
  const auto* le = child.GetComponent<LayoutElement>();
  // ignoreLayout counts only while its element is enabled; a disabled one leaves the child in the
  // layout.
  return !(le && le->IsActiveAndEnabled() && le->ignoreLayout);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  // The order of the axes matters: the vertical measuring pass may read widths that the horizontal
  // placing pass has just set.
  for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    CalculateInputs(root, axis);
    SetLayout(root, axis);
  }
  // Runs once, after both axes are placed.
  root.ApplyTree();
}

}  // namespace Varnok::Engine
