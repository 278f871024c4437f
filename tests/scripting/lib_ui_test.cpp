// API.UI: scripts driving interface widgets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;
using namespace Engine;

// An overlay canvas over a 1080 x 720 screen with a label (a text under a
// plain object), a toggle and a slider.
class LibUI : public ScriptingWorld {
 protected:
  // Sets the screen size before the canvas exists, so the layout starts from 1080 x 720. Each
  // widget gets its own object under the canvas, and only the objects go to Lua, because API.UI
  // looks up the component itself.
  LibUI() {
    Screen::SetSize(1080, 720);
    SceneObject* c = SceneObject::Create("Canvas");
    c->AddComponent<RectTransform>();
    canvas = c->AddComponent<Canvas>();
    label = Element("Label", c);
    text = Element("Text", label)->AddComponent<Text>();
    toggle = Element("Toggle", c)->AddComponent<Toggle>();
    slider = Element("Slider", c)->AddComponent<Slider>();
    SetGlobal("label", label);
    SetGlobal("toggle", toggle->GetSceneObject());
    SetGlobal("slider", slider->GetSceneObject());
  }
  // The screen size is shared by all tests, so it is put back.
  ~LibUI() override { Screen::Reset(); }
  // Gives the object a RectTransform before any widget is added, as each element in the layout
  // needs one.
  SceneObject* Element(const char* name, SceneObject* parent) {
    SceneObject* o = SceneObject::Create(name, &parent->GetTransform());
    o->AddComponent<RectTransform>();
    return o;
  }
  Canvas* canvas;
  SceneObject* label;
  Text* text;
  Toggle* toggle;
  Slider* slider;
};

// SetText is given the label, whose text sits on a child, while the toggle and slider carry their
// widgets themselves; both ways of finding them must work.
TEST_F(LibUI, WidgetsAreFoundOnOrInTheObjectAScriptPasses) {
  Run(R"(
    API.UI.SetText(label, 'Gold 120')
    API.UI.SetTextColor(label, 1, 0.5, 0, 1)
    API.UI.SetToggleValue(toggle, false)
    API.UI.SetSliderValue(slider, 0.25)
    assert(API.UI.GetToggleValue(toggle) == false)
    assert(math.abs(API.UI.GetSliderValue(slider) - 0.25) < 1e-6)
    API.UI.SetPivot(label, 0, 1)
    API.UI.SetSize(label, 300, 40)
  )");
  EXPECT_EQ(text->GetText(), "Gold 120");
  EXPECT_EQ(text->GetColor(), (Color{1, 0.5f, 0, 1}));
  EXPECT_FALSE(toggle->GetIsOn());
  // The label's anchors are not stretched, so its size delta is simply the size the script set.
  EXPECT_EQ(label->GetComponent<RectTransform>()->sizeDelta, (Vector2{300, 40}));
  // A widget without the component is an error naming it; the library's
  // components that are not built are "not available".
  EXPECT_THAT(ErrorOf("API.UI.SetSliderValue(label, 1)"), HasSubstr("Slider"));
  EXPECT_THAT(ErrorOf("API.UI.SetCanvasGroupAlpha(label, 0.5)"), HasSubstr("CanvasGroup"));
  EXPECT_THAT(ErrorOf("API.UI.StopwatchElapsed(label)"), HasSubstr("not available: API.UI.StopwatchElapsed"));
  // The alpha call that failed above succeeds once the component is there, so the error was about
  // the missing CanvasGroup and not about the arguments.
  label->AddComponent<CanvasGroup>();
  Run("API.UI.SetCanvasGroupAlpha(label, 0.5) API.UI.SetCanvasGroupBlocksRaycasts(label, false)");
  EXPECT_FLOAT_EQ(label->GetComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_FALSE(label->GetComponent<CanvasGroup>()->blocksRaycasts);
}

TEST_F(LibUI, OverflowIsTrueOncePastAnEdgeOfTheScreen) {
  RectTransform* r = label->GetComponent<RectTransform>();
  // Anchors and pivot all in the lower left corner make the size delta the plain size and the
  // position the corner's distance from the screen's origin, so the rectangle can be laid exactly
  // over the screen.
  r->anchorMin = r->anchorMax = {0, 0};
  r->pivot = {0, 0};
  r->SetSizeDelta({1080, 720});
  r->SetAnchoredPosition({0, 0});
  EXPECT_EQ(Eval("return tostring(API.UI.Overflow(label))"), "false");  // exactly the screen
  // One unit wider puts the right edge at 1081 on a screen of 1080; touching the edge does not
  // count, passing it does.
  r->SetSizeDelta({1081, 720});
  EXPECT_EQ(Eval("return tostring(API.UI.Overflow(label))"), "true");
}

// Places a label over a world object: the main camera projects the object to screen pixels, which
// are then converted to the canvas's reference units.
TEST_F(LibUI, SetPositionScalesScreenPointsToTheReferenceResolution) {
  auto* scaler = canvas->GetSceneObject()->AddComponent<CanvasScaler>();
  // The reference has another aspect ratio than the 1080 x 720 screen, so x is scaled by 1920 /
  // 1080, about 1.78, and y by 1080 / 720 = 1.5. A single common factor would fail one of the two
  // checks.
  scaler->referenceResolution = {1920, 1080};
  SceneObject* cam = SceneObject::Create("MainCamera");
  // The tag marks this as the main camera, the one the script call uses, since the script passes
  // none.
  cam->SetTag(Camera::kMainCameraTag);
  cam->GetTransform().SetPosition({0, 10, 0});
  // A 90 degree turn about x makes the camera look straight down at the ground plane from its
  // height of 10.
  cam->GetTransform().SetEulerAngles({90, 0, 0});
  cam->AddComponent<Camera>()->orthographicSize = 5;
  SceneObject* unit = SceneObject::Create("Unit");
  unit->GetTransform().SetPosition({2, 0, 1});
  SetGlobal("unit", unit);
  Run("API.UI.SetPosition(label, unit)");
  // The expected point comes from the camera itself, so the test covers only the scaling and not
  // the projection.
  Vector3 s = cam->GetComponent<Camera>()->WorldToScreenPoint({2, 0, 1});
  Vector2 p = label->GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_NEAR(p.x, s.x * 1920.0f / 1080.0f, 1e-2f);
  EXPECT_NEAR(p.y, s.y * 1080.0f / 720.0f, 1e-2f);
  // Has a RectTransform but no canvas above it, so there is no reference resolution to convert to.
  SceneObject* free = SceneObject::Create("Free");
  free->AddComponent<RectTransform>();
  SetGlobal("free", free);
  EXPECT_THAT(ErrorOf("API.UI.SetPosition(free, unit)"), HasSubstr("not inside a canvas"));
}

TEST_F(LibUI, AScrollViewRebuildsReportsItsSizesAndScrollsToARow) {
  SceneObject* view = Element("View", canvas->GetSceneObject());
  RectTransform* vr = view->GetComponent<RectTransform>();
  vr->SetSizeDelta({200, 100});
  SceneObject* content = Element("Content", view);
  RectTransform* cr = content->GetComponent<RectTransform>();
  // The content hangs from the top edge of the view and stretches across its width, so growing
  // rows extend it downwards.
  cr->anchorMin = {0, 1};
  cr->anchorMax = {1, 1};
  cr->pivot = {0.5f, 1};
  cr->SetSizeDelta({0, 0});
  auto* group = content->AddComponent<VerticalLayoutGroup>();
  // Keeps the rows at their preferred 50 units, so that the fitter below makes the content 5 x 50
  // = 250 high.
  group->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 5; ++i) {
    SceneObject* row = Element(("Row" + std::to_string(i)).c_str(), content);
    row->AddComponent<LayoutElement>()->preferredHeight = 50;
    SetGlobal(("row" + std::to_string(i)).c_str(), row);
  }
  auto* scroll = view->AddComponent<ScrollRect>();
  // The scroll view measures and moves this rectangle, so it is set before any script call uses
  // the view.
  scroll->content = cr;
  scroll->horizontal = false;
  SetGlobal("view", view);
  // The rebuild brings the layout up to date within the call, so the sizes are right without a
  // frame in between. The position is then set through row2, an object inside the view, and still
  // reaches the ScrollRect above it.
  Run(R"(
    local s = API.UI.ScrollRectRebuildAndGetSizes(view)
    assert(s.viewport_width == 200 and s.viewport_height == 100, s.viewport_height)
    assert(s.content_height == 250, s.content_height)
    API.UI.ScrollRectSetVerticalNormalizedPosition(row2, 0)
  )");
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 0, 1e-4f);
  // With 250 of content in a view of 100 there are 150 units to scroll. Row0 starts at 0, which is
  // the position 1.
  Run("API.UI.ScrollRectScrollVerticalTo(view, row0)");  // the first row: the very top
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 1, 1e-4f);
  // Row4 starts at 200, beyond those 150 units: 1 - 200 / 150 would be about -0.33.
  Run("API.UI.ScrollRectScrollVerticalTo(view, row4)");  // below the range: clamped to 0
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 0, 1e-4f);
}

}  // namespace
}  // namespace Varnok::Testing
