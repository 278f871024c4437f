/*
 * Declares groups that are element and controller at once: the calculate methods fill total_, the
 * size getters report it to a parent group or a fitter, and the SetLayout methods place children
 * in the size the element was given. Groups nest because a parent group sees a child group through
 * its reported sizes. The horizontal and vertical groups share one implementation and differ in a
 * single flag, while the grid works from its cell size and ignores the layout sizes of its
 * children.
 */
#pragma once
// Layout groups: place the children of their element. A horizontal or
// vertical group lines them up with `spacing` between them inside
// `padding`, sizing each from its layout sizes when it controls the child's
// size (minimum, towards preferred as room allows, then flexible shares of
// what is left), aligned by childAlignment; a grid group puts them in cells
// of cellSize, row after row. ContentSizeFitter sizes its own element to
// its minimum or preferred size (a scroll view's content to its rows).
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_layout.h"

namespace Varnok::Engine {

// Space kept free inside the element's edges. The sums add to the reported sizes; left and top
// alone also set where the children start.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int Horizontal() const { return left + right; }
  int Vertical() const { return top + bottom; }
  template <class V>
  void Fields(V& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
};

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
  VARNOK_OBJECT(LayoutGroup, Behaviour)
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The getters return what the last calculate step stored, so after a child changes they are out
  // of date until that step runs again.
  float GetMinWidth() const override { return total_[0][0]; }
  float GetPreferredWidth() const override { return total_[0][1]; }
  float GetFlexibleWidth() const override { return total_[0][2]; }
  float GetMinHeight() const override { return total_[1][0]; }
  float GetPreferredHeight() const override { return total_[1][1]; }
  float GetFlexibleHeight() const override { return total_[1][2]; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("padding", padding);
    v("childAlignment", childAlignment);
  }

 protected:
  RectTransform& Rect() const;
  // The children that take part, in order (rebuilt on each call).
  const std::vector<RectTransform*>& Children();
  void SetInputs(int axis, float min, float preferred, float flexible);
  float AlignmentOn(int axis) const;
  // Where a block of `required` (without padding) starts, given the alignment.
  float StartOffset(int axis, float required) const;
  void Place(RectTransform& child, int axis, float pos, float size);
  void Place(RectTransform& child, int axis, float pos);

  // First index is the axis (0 horizontal, 1 vertical), second is minimum, preferred, flexible.
  // Derived from the children, so it is left out of Fields.
  float total_[2][3] = {{0, 0, 0}, {0, 0, 0}};

 private:
  // Buffer behind Children(); the pointers do not own the children.
  std::vector<RectTransform*> children_;
};

// Handles both directions: for each axis, `vertical` decides whether the children follow one
// another along it or are each fitted across it.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  VARNOK_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  float spacing = 0;
  // Raises each child's flexible size to at least 1, so children that report none still share the
  // spare room.
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  // When off, the group moves the children but keeps their sizeDelta, and their layout sizes are
  // ignored.
  bool childControlWidth = true;
  bool childControlHeight = true;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("spacing", spacing);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
  }

 protected:
  void CalcAlongAxis(int axis, bool vertical);
  void SetChildrenAlongAxis(int axis, bool vertical);

 private:
  void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& pref, float& flex) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  VARNOK_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  // Axis 0 runs along the row and sums the children; axis 1 runs across it and takes the largest.
  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  VARNOK_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  // The flag swaps the roles: widths are compared across the column, heights are summed down it.
  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// Flexible derives the column count from the element's width; the fixed modes work it out without
// the width.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
VARNOK_ENUM(GridConstraint, Flexible, FixedColumnCount, FixedRowCount)

class GridLayoutGroup final : public LayoutGroup {
  VARNOK_OBJECT(GridLayoutGroup, LayoutGroup)
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  GridConstraint constraint = GridConstraint::Flexible;
  // Columns or rows, depending on constraint, and unused when Flexible; values below 1 count as 1.
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCells(0); }
  void SetLayoutVertical() override { SetCells(1); }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("cellSize", cellSize);
    v("spacing", spacing);
    v("constraint", constraint);
    v("constraintCount", constraintCount);
  }

 private:
  // Not const, because counting the children refills the Children() buffer.
  int Columns();
  void SetCells(int axis);
};

// Unconstrained leaves the element's size on that axis untouched.
enum class FitMode { Unconstrained, MinSize, PreferredSize };
VARNOK_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)

class ContentSizeFitter final : public Behaviour, public ILayoutController {
  VARNOK_OBJECT(ContentSizeFitter, Behaviour)
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(RectAxis::Horizontal, horizontalFit); }
  void SetLayoutVertical() override { Fit(RectAxis::Vertical, verticalFit); }
  // Puts the fitter ahead of a group on the same object, so the group places its children in the
  // fitted size.
  bool ControlsSelf() const override { return true; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("horizontalFit", horizontalFit);
    v("verticalFit", verticalFit);
  }

 private:
  void Fit(RectAxis axis, FitMode mode);
};

}  // namespace Varnok::Engine
