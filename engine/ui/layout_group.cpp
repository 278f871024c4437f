/*
 * Computes the sizes that layout groups report, then places their children, one axis at a time (0
 * horizontal, 1 vertical). The calculate methods store totals through SetInputs; the placing
 * methods turn the element's actual size into child positions and write them with Place. The
 * linear groups read those totals back while placing, so their calculate step must come first on
 * that axis. A Flexible grid counts its rows from its actual width, so that width must be settled
 * before the vertical step.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(LayoutGroup)
VARNOK_DEFINE_ABSTRACT_TYPE(HorizontalOrVerticalLayoutGroup)
VARNOK_DEFINE_TYPE(HorizontalLayoutGroup)
VARNOK_DEFINE_TYPE(VerticalLayoutGroup)
VARNOK_DEFINE_TYPE(GridLayoutGroup)
VARNOK_DEFINE_TYPE(ContentSizeFitter)

namespace {
RectAxis AxisOf(int axis) { return axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical; }
float SizeOn(const RectTransform& r, int axis) { return axis == 0 ? r.GetSize().x : r.GetSize().y; }
float DeltaOn(const RectTransform& r, int axis) { return axis == 0 ? r.sizeDelta.x : r.sizeDelta.y; }
}  // namespace

// Adds a RectTransform when the object has none, which is why it can return a reference.
RectTransform& LayoutGroup::Rect() const {
  auto* r = GetComponent<RectTransform>();
  if (!r) r = GetSceneObject()->AddComponent<RectTransform>();
  return *r;
}

// Each call refills one shared vector, so calling this inside a loop over its result would
// invalidate the loop's iterators.
const std::vector<RectTransform*>& LayoutGroup::Children() {
  children_.clear();
  for (Transform* t : GetTransform().Children())
    if (auto* r = t->GetSceneObject()->GetComponent<RectTransform>(); r && LayoutUtility::TakesPart(*r))
      children_.push_back(r);
  return children_;
}

void LayoutGroup::SetInputs(int axis, float min, float preferred, float flexible) {
  total_[axis][0] = min;
  total_[axis][1] = preferred;
  total_[axis][2] = flexible;
}

// Reads childAlignment as a 3 by 3 table: the remainder gives the column, the quotient the row,
// each halved to a fraction from the left or top. Value 5 gives 1 horizontally and 0.5 vertically.
float LayoutGroup::AlignmentOn(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Size 200, padding 10 on both sides, required 100 and alignment 0.5 leave a surplus of 80 and
// start at 10 + 40 = 50. A block too large for the room makes the surplus negative, so a centred
// one spills over both ends.
float LayoutGroup::StartOffset(int axis, float required) const {
  const float withPadding = required + static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const float surplus = SizeOn(Rect(), axis) - withPadding;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOn(axis);
}

void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

// Keeps the child's sizeDelta as its size; placing collapses its anchors to one edge, after which
// sizeDelta is the whole size.
void LayoutGroup::Place(RectTransform& child, int axis, float pos) {
  Place(child, axis, pos, DeltaOn(child, axis));
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min,
                                                 float& pref, float& flex) const {
  if (!control) {
    min = DeltaOn(child, axis);
    pref = min;
    flex = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, AxisOf(axis));
    pref = LayoutUtility::GetPreferredSize(child, AxisOf(axis));
    flex = LayoutUtility::GetFlexibleSize(child, AxisOf(axis));
  }
  // Applies to uncontrolled children too: their slot can grow while they keep their own size.
  if (expand) flex = std::max(flex, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool vertical) {
  const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = pad, totalPref = pad, totalFlex = 0;
  // True when the axis crosses the line of children: there the largest child decides, while along
  // the line the sizes add up.
  const bool across = vertical != (axis == 1);
  const auto& kids = Children();
  for (RectTransform* c : kids) {
    float mn, pf, fx;
    ChildSizes(*c, axis, control, expand, mn, pf, fx);
    if (across) {
      totalMin = std::max(mn + pad, totalMin);
      totalPref = std::max(pf + pad, totalPref);
      totalFlex = std::max(fx, totalFlex);
    } else {
      totalMin += mn + spacing;
      totalPref += pf + spacing;
      totalFlex += fx;
    }
  }
  // The loop adds a gap after every child, one too many. Padding 20, spacing 5 and three children
  // of 30 give 20 + 105 - 5 = 120.
  if (!across && !kids.empty()) {
    totalMin -= spacing;
    totalPref -= spacing;
  }
  SetInputs(axis, totalMin, std::max(totalMin, totalPref), totalFlex);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool vertical) {
  const float size = SizeOn(Rect(), axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float align = AlignmentOn(axis);
  const float pad = static_cast<float>(axis == 0 ? padding.Horizontal() : padding.Vertical());
  const bool across = vertical != (axis == 1);
  const std::vector<RectTransform*>& kids = Children();
  if (across) {
    const float inner = size - pad;
    for (RectTransform* c : kids) {
      float mn, pf, fx;
      ChildSizes(*c, axis, control, expand, mn, pf, fx);
      // A child without flexible size stops at its preferred size, a flexible one fills the
      // inside. With size 100, padding 20, minimum 20 and preferred 50 they get 50 and 80.
      const float required = std::clamp(inner, mn, fx > 0 ? size : pf);
      const float start = StartOffset(axis, required);
      if (control) {
        Place(*c, axis, start, required);
      } else {
        Place(*c, axis, start + (required - DeltaOn(*c, axis)) * align);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float totalMin = total_[axis][0], totalPref = total_[axis][1], totalFlex = total_[axis][2];
  float flexMultiplier = 0;
  const float surplus = size - totalPref;
  // Room beyond the preferred total becomes flexible shares (100 left over for a total of 2 gives
  // 50 per unit) or, with no flexible child, shifts the whole block by the alignment. StartOffset
  // adds the padding itself, so it is subtracted here.
  if (surplus > 0) {
    if (totalFlex == 0) pos = StartOffset(axis, totalPref - pad);
    else flexMultiplier = surplus / totalFlex;
  }
  // Size 150 between totals of 100 and 200 gives 0.5, so a child with 20 and 60 gets 40. Below the
  // minimum total it stays 0 and the children overflow. The inequality test avoids dividing by
  // zero.
  const float lerp = totalMin != totalPref ? FloatMath::Clamp01((size - totalMin) / (totalPref - totalMin)) : 0.0f;
  for (RectTransform* c : kids) {
    float mn, pf, fx;
    ChildSizes(*c, axis, control, expand, mn, pf, fx);
    float childSize = mn + (pf - mn) * lerp + fx * flexMultiplier;
    if (control) {
      Place(*c, axis, pos, childSize);
    } else {
      Place(*c, axis, pos + (childSize - DeltaOn(*c, axis)) * align);
    }
    pos += childSize + spacing;
  }
}

int GridLayoutGroup::Columns() {
  const int count = static_cast<int>(Children().size());
  if (constraint == GridConstraint::FixedColumnCount) return std::max(1, constraintCount);
  // Rounds up, so 7 children in 3 rows need 3 columns.
  if (constraint == GridConstraint::FixedRowCount)
    return std::max(1, (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
  // As many as the width holds.
  const float inner = Rect().GetSize().x - static_cast<float>(padding.Horizontal());
  // n columns have n - 1 gaps, so one spacing is added before dividing: 320 with cells of 100 and
  // spacing 10 gives 330 / 110 = 3. The small addend keeps rounding from losing a column that just
  // fits.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  const int count = static_cast<int>(Children().size());
  // A Flexible grid can shrink to one column but prefers a roughly square block: 10 children ask
  // for 4 columns.
  int minCols = 1, prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
  if (constraint == GridConstraint::FixedColumnCount) minCols = prefCols = std::max(1, constraintCount);
  else if (constraint == GridConstraint::FixedRowCount)
    minCols = prefCols = std::max(1, (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
  auto width = [&](int cols) {
    return static_cast<float>(padding.Horizontal()) + cellSize.x * static_cast<float>(cols) +
           spacing.x * static_cast<float>(cols - 1);
  };
  SetInputs(0, width(minCols), width(prefCols), -1);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(Children().size());
  const int cols = Columns();
  const int rows = std::max(1, (count + cols - 1) / cols);
  const float h = static_cast<float>(padding.Vertical()) + cellSize.y * static_cast<float>(rows) +
                  spacing.y * static_cast<float>(rows - 1);
  SetInputs(1, h, h, -1);
}

void GridLayoutGroup::SetCells(int axis) {
  const int cols = Columns();
  const std::vector<RectTransform*>& kids = Children();
  const int rows = std::max(1, (static_cast<int>(kids.size()) + cols - 1) / cols);
  // Only columns in use count, so 2 children in a grid of 5 columns are aligned as a block 2 wide.
  const int usedCols = std::min(cols, std::max(1, static_cast<int>(kids.size())));
  const float blockW = cellSize.x * static_cast<float>(usedCols) + spacing.x * static_cast<float>(usedCols - 1);
  const float blockH = cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1);
  const float start = StartOffset(axis, axis == 0 ? blockW : blockH);
  for (size_t i = 0; i < kids.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    if (axis == 0) {
      Place(*kids[i], 0, start + (cellSize.x + spacing.x) * static_cast<float>(col), cellSize.x);
    } else {
      Place(*kids[i], 1, start + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
    }
  }
}

void ContentSizeFitter::Fit(RectAxis axis, FitMode mode) {
  if (mode == FitMode::Unconstrained) return;
  auto* r = GetComponent<RectTransform>();
  if (!r) return;
  // The sizes come from layout elements on this same object, such as a group, whose calculate step
  // must have run for this axis.
  float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*r, axis) : LayoutUtility::GetPreferredSize(*r, axis);
  r->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace Varnok::Engine
