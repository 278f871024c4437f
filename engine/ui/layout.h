#pragma once
// Automatic layout. Elements report minimum, preferred and flexible sizes
// (ILayoutElement: texts, images, LayoutElement, layout groups); layout
// controllers set sizes and positions from them (ILayoutController: layout
// groups place their children, ContentSizeFitter sizes its own element). A
// rebuild walks a tree twice per axis, horizontal first (heights may depend
// on widths): sizes bottom-up, then placements top-down. The interface pass
// rebuilds every canvas each frame; LayoutRebuilder::ForceRebuildLayoutImmediate
// rebuilds one tree at once (scripts read sizes right after a change).
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // -1: no say on that value.
  virtual float GetMinWidth() const { return -1; }
  virtual float GetPreferredWidth() const { return -1; }
  virtual float GetFlexibleWidth() const { return -1; }
  virtual float GetMinHeight() const { return -1; }
  virtual float GetPreferredHeight() const { return -1; }
  virtual float GetFlexibleHeight() const { return -1; }
  // Of several elements on one object, the highest priority that has a say wins.
  virtual int GetLayoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // Controllers of their own element (fitters) run before those of children (groups).
  virtual bool ControlsSelf() const { return false; }
};

// LayoutElement: explicit sizes for an element, over what its contents say;
// ignoreLayout takes it out of its parent group's layout.
class LayoutElement final : public Behaviour, public ILayoutElement {
  VARNOK_OBJECT(LayoutElement, Behaviour)
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  int layoutPriority = 1;

  float GetMinWidth() const override { return minWidth; }
  float GetPreferredWidth() const override { return preferredWidth; }
  float GetFlexibleWidth() const override { return flexibleWidth; }
  float GetMinHeight() const override { return minHeight; }
  float GetPreferredHeight() const override { return preferredHeight; }
  float GetFlexibleHeight() const override { return flexibleHeight; }
  int GetLayoutPriority() const override { return layoutPriority; }
  void SetPreferredHeight(float h) { preferredHeight = h; }
  void SetPreferredWidth(float w) { preferredWidth = w; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("ignoreLayout", ignoreLayout);
    v("minWidth", minWidth);
    v("minHeight", minHeight);
    v("preferredWidth", preferredWidth);
    v("preferredHeight", preferredHeight);
    v("flexibleWidth", flexibleWidth);
    v("flexibleHeight", flexibleHeight);
    v("layoutPriority", layoutPriority);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetPreferredHeight", &LayoutElement::SetPreferredHeight);
    m("SetPreferredWidth", &LayoutElement::SetPreferredWidth);
  }
};

class LayoutUtility {
 public:
  // What the enabled layout elements of an object say on one axis. Minimum
  // and flexible default to 0; preferred is at least the minimum.
  static float GetMinSize(const RectTransform& rect, RectAxis axis);
  static float GetPreferredSize(const RectTransform& rect, RectAxis axis);
  static float GetFlexibleSize(const RectTransform& rect, RectAxis axis);
  // Whether a group lays this child out (active, not ignoring layout).
  static bool TakesPart(const RectTransform& child);
};

class LayoutRebuilder {
 public:
  // Sizes and places every layout element and controller in the tree now.
  static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace Varnok::Engine
