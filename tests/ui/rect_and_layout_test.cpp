// Rect transforms place elements by anchors, pivot and size delta; layout
// groups and fitters size and place children on rebuild.
#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "engine/ui/layout_group.h"
#include "tests/ui/ui_world.h"

namespace Varnok::Testing {
namespace {

using namespace Engine;

class RectAndLayout : public UIWorld {};

void ExpectCorners(const RectTransform& r, float x0, float y0, float x1, float y1) {
  Vector3 c[4];
  r.GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, x0, 1e-3f);
  EXPECT_NEAR(c[0].y, y0, 1e-3f);
  EXPECT_NEAR(c[2].x, x1, 1e-3f);
  EXPECT_NEAR(c[2].y, y1, 1e-3f);
  EXPECT_NEAR(c[1].x, x0, 1e-3f);  // top-left
  EXPECT_NEAR(c[1].y, y1, 1e-3f);
}

TEST_F(RectAndLayout, AnchorsPivotAndSizeDeltaPlaceTheWorldCorners) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, position, size;
    float x0, y0, x1, y1;
  };
  // The canvas is 640 x 360 window pixels.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 270, 155, 370, 205},   // centred
      {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 10, 20, 110, 70},                      // bottom-left corner
      {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, 530, 300, 630, 350},                 // top-right corner
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, 20, 10, 620, 350},                // stretched with margins
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 40}, 0, 315, 640, 355},                     // a bar along the top
      {{0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {5, 5}, {10, 10}, 165, 5, 495, 195},             // anchors span a part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0);
    RectTransform* r = Element("e", c.anchorMin, c.anchorMax, c.position, c.size);
    r->SetPivot(c.pivot);
    ExpectCorners(*r, c.x0, c.y0, c.x1, c.y1);
    Object::DestroyImmediate(r->GetSceneObject());
  }
}

TEST_F(RectAndLayout, ChildrenFollowTheirParentWhenItResizesAndTheCanvasFollowsTheScreen) {
  RectTransform* panel = Box("panel", 100, 100, 200, 100);
  RectTransform* fill = Element("fill", {0, 0}, {1, 1}, {0, 0}, {-20, -20}, panel);
  ExpectCorners(*fill, 110, 110, 290, 190);
  panel->SetSizeDelta({300, 100});
  ExpectCorners(*fill, 110, 110, 390, 190);
  // A scaler that matches 1280 x 720 halves the canvas units on this 640 x 360 window.
  auto* scaler = canvas->GetSceneObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  scaler->Handle();
  EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 0.5f);
  EXPECT_NEAR(root->GetSize().x, 1280, 1e-3f);
  Frame();  // the interface pass places everything again
  ExpectCorners(*panel, 50, 50, 200, 100);
  EXPECT_FLOAT_EQ(scaler->ScaleFor(1280, 360), 1.0f);  // width fits: matchWidthOrHeight 0
  scaler->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(scaler->ScaleFor(1280, 360), 0.5f);
}

TEST_F(RectAndLayout, AVerticalGroupStacksItsRowsAndAFitterSizesTheirParent) {
  RectTransform* list = Element("list", {0, 1}, {0, 1}, {20, -20}, {200, 0});
  list->SetPivot({0, 1});
  auto* group = list->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {5, 5, 10, 10};
  group->spacing = 4;
  group->childForceExpandHeight = false;
  list->GetSceneObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  RectTransform* rows[3];
  const float heights[3] = {30, 50, 20};
  for (int i = 0; i < 3; ++i) {
    rows[i] = Element("row" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, list);
    rows[i]->GetSceneObject()->AddComponent<LayoutElement>()->preferredHeight = heights[i];
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  // 10 + 30 + 4 + 50 + 4 + 20 + 10.
  EXPECT_FLOAT_EQ(list->GetSize().y, 128);
  // The list hangs from (20, 340): rows from the top, 190 wide inside the padding.
  ExpectCorners(*rows[0], 25, 300, 215, 330);
  ExpectCorners(*rows[1], 25, 246, 215, 296);
  ExpectCorners(*rows[2], 25, 222, 215, 242);
  // A row that grows and one that leaves: the next rebuild follows.
  rows[0]->GetComponent<LayoutElement>()->preferredHeight = 40;
  rows[1]->GetSceneObject()->SetActive(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  EXPECT_FLOAT_EQ(list->GetSize().y, 84);
  ExpectCorners(*rows[2], 25, 266, 215, 286);
}

TEST_F(RectAndLayout, AHorizontalGroupSharesSpareWidthByFlexibilityAndAGridFillsRows) {
  RectTransform* bar = Box("bar", 0, 0, 400, 40);
  auto* h = bar->GetSceneObject()->AddComponent<HorizontalLayoutGroup>();
  h->childForceExpandWidth = false;
  h->spacing = 10;
  RectTransform* a = Element("a", {0, 0}, {0, 0}, {0, 0}, {0, 0}, bar);
  RectTransform* b = Element("b", {0, 0}, {0, 0}, {0, 0}, {0, 0}, bar);
  auto* la = a->GetSceneObject()->AddComponent<LayoutElement>();
  auto* lb = b->GetSceneObject()->AddComponent<LayoutElement>();
  la->preferredWidth = 50;
  lb->preferredWidth = 50;
  la->flexibleWidth = 1;
  lb->flexibleWidth = 3;
  LayoutRebuilder::ForceRebuildLayoutImmediate(*bar);
  // 400 - 110 preferred = 290 spare: a gets a quarter, b three quarters.
  EXPECT_NEAR(a->GetSize().x, 50 + 72.5f, 1e-3f);
  EXPECT_NEAR(b->GetSize().x, 50 + 217.5f, 1e-3f);
  EXPECT_NEAR(a->GetSize().y, 40, 1e-3f);  // force-expanded across

  RectTransform* grid = Box("grid", 0, 100, 220, 200);
  auto* g = grid->GetSceneObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = {50, 40};
  g->spacing = {10, 5};
  RectTransform* cells[5];
  for (int i = 0; i < 5; ++i) cells[i] = Element("c" + std::to_string(i), {0, 0}, {0, 0}, {0, 0}, {1, 1}, grid);
  LayoutRebuilder::ForceRebuildLayoutImmediate(*grid);
  // Three columns fit in 220 (four would need 230): the fourth cell starts the second row.
  ExpectCorners(*cells[0], 0, 260, 50, 300);
  ExpectCorners(*cells[2], 120, 260, 170, 300);
  ExpectCorners(*cells[3], 0, 215, 50, 255);
}

}  // namespace
}  // namespace Varnok::Testing
