// The controls as a player uses them: presses routed to the topmost
// graphic, buttons, toggles, sliders, input fields, dropdowns and scroll
// views through the mouse and the keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/physics_raycaster.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/input/input.h"
#include "tests/ui/ui_world.h"

namespace Varnok::Testing {
namespace {

using namespace Engine;

class Controls : public UIWorld {
 protected:
  Button* MakeButton(const std::string& name, float x, float y, float w, float h, RectTransform* parent = nullptr) {
    RectTransform* r = Box(name, x, y, w, h, parent);
    r->GetSceneObject()->AddComponent<Image>();
    auto* b = r->GetSceneObject()->AddComponent<Button>();
    b->AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  Text* MakeText(const std::string& name, RectTransform* parent) {
    RectTransform* r = Element(name, {0, 0}, {1, 1}, {0, 0}, {0, 0}, parent);
    auto* t = r->GetSceneObject()->AddComponent<Text>();
    t->raycastTarget = false;
    return t;
  }
  std::vector<std::string> clicks;
};

TEST_F(Controls, ThePressGoesToTheTopmostGraphicThatTakesIt) {
  MakeButton("under", 100, 100, 200, 100);
  Button* over = MakeButton("over", 150, 120, 100, 60);  // later sibling: drawn on top
  Click({200, 150});
  Click({110, 110});  // only the lower one is there
  EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

  // A group that lets the pointer through, or a graphic that is no target, passes the press down.
  clicks.clear();
  auto* group = over->GetSceneObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Click({200, 150});
  group->blocksRaycasts = true;
  over->GetComponent<Image>()->raycastTarget = false;
  Click({200, 150});
  EXPECT_EQ(clicks, (std::vector<std::string>{"under", "under"}));

  // A canvas sorted higher is on top of this one, whatever the hierarchy says.
  clicks.clear();
  SceneObject* top = SceneObject::Create("Top");
  top->AddComponent<RectTransform>();
  top->AddComponent<Canvas>()->sortingOrder = 5;
  top->AddComponent<GraphicRaycaster>();
  MakeButton("popup", 0, 0, 640, 360, top->GetComponent<RectTransform>());
  Click({110, 110});
  EXPECT_EQ(clicks, (std::vector<std::string>{"popup"}));
}

TEST_F(Controls, TheInterfaceIsOverTheWorldAndMasksClipWhatTakesThePointer) {
  // A unit under the camera, its collider right under a button.
  Camera* cam = Camera::Main();
  cam->GetTransform().SetPosition({0, 10, 0});
  cam->GetTransform().SetEulerAngles({90, 0, 0});
  cam->orthographicSize = 5;
  cam->GetSceneObject()->AddComponent<PhysicsRaycaster>();
  SceneObject* unit = SceneObject::Create("unit");
  unit->AddComponent<SphereCollider>()->SetRadius(2);
  Button* b = MakeButton("button", 300, 160, 40, 40);
  Click({320, 180});
  EXPECT_EQ(events->GetPointerData(-1)->pointerCurrentRaycast.gameObject.Get(), b->GetSceneObject());
  Click({320, 230});  // beside the button: the unit is what is there
  EXPECT_EQ(events->GetPointerData(-1)->pointerCurrentRaycast.gameObject.Get(), unit);

  // Inside a mask only the masked part takes the pointer.
  RectTransform* view = Box("view", 0, 0, 100, 100);
  view->GetSceneObject()->AddComponent<RectMask2D>();
  MakeButton("long", 50, 40, 200, 20, view);
  clicks.clear();
  Click({80, 50});
  Click({200, 50});  // drawn outside the mask: clipped, not hit
  EXPECT_EQ(clicks, (std::vector<std::string>{"long"}));
}

TEST_F(Controls, ButtonsRunTheirClickListThenTheirListenersAndOnlyWhileInteractable) {
  Button* b = MakeButton("b", 0, 0, 100, 100);
  SceneObject* panel = SceneObject::Create("panel");
  CallbackEntry hide;
  hide.target = panel;
  hide.method = "SetActive";
  hide.argument = CallbackArgument::BOOL;
  hide.boolValue = false;
  b->onClick.entries.push_back(hide);
  b->AddListener([&] { clicks.push_back(panel->IsActiveSelf() ? "still shown" : "hidden first"); });
  Click({50, 50});
  EXPECT_FALSE(panel->IsActiveSelf());
  EXPECT_EQ(clicks, (std::vector<std::string>{"b", "hidden first"}));
  b->SetInteractable(false);
  Click({50, 50});
  auto* group = b->GetSceneObject()->AddComponent<CanvasGroup>();
  b->SetInteractable(true);
  group->interactable = false;
  Click({50, 50});
  EXPECT_EQ(clicks.size(), 2u);
  // A press dragged off the button and released elsewhere is no click.
  group->interactable = true;
  MouseDown({50, 50});
  MouseMove({300, 300});
  MouseUp({300, 300});
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Controls, TogglesFlipAndAGroupKeepsOneOn) {
  SceneObject* g = SceneObject::Create("group");
  auto* group = g->AddComponent<ToggleGroup>();
  std::vector<Toggle*> tabs;
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i) {
    RectTransform* r = Box("tab" + std::to_string(i), 10 + 110.0f * static_cast<float>(i), 10, 100, 40);
    r->GetSceneObject()->AddComponent<Image>();
    RectTransform* mark = Element("mark", {0, 0}, {1, 1}, {0, 0}, {0, 0}, r);
    auto* markImage = mark->GetSceneObject()->AddComponent<Image>();
    auto* t = r->GetSceneObject()->AddComponent<Toggle>();
    t->graphic = markImage;
    t->isOn = i == 0;
    t->group = group;
    r->GetSceneObject()->SetActive(false);
    r->GetSceneObject()->SetActive(true);  // joins the group as it is enabled
    t->ValueChanged().Add(Delegate<bool>::Keyed(this, static_cast<uintptr_t>(i), [&heard, i](bool on) {
      heard.push_back(std::to_string(i) + (on ? " on" : " off"));
    }));
    tabs.push_back(t);
  }
  Click({175, 30});  // the second tab
  EXPECT_EQ(heard, (std::vector<std::string>{"0 off", "1 on"}));
  EXPECT_TRUE(tabs[1]->isOn);
  EXPECT_FALSE(tabs[0]->graphic->IsEnabled());
  EXPECT_TRUE(tabs[1]->graphic->IsEnabled());
  Click({175, 30});  // the last one on stays on
  EXPECT_TRUE(tabs[1]->isOn);
  group->allowSwitchOff = true;
  Click({175, 30});
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Controls, ASliderFollowsPressAndDragAndStaysInItsRange) {
  RectTransform* r = Box("slider", 100, 100, 200, 20);
  RectTransform* fill = Element("fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, r);
  r->GetSceneObject()->AddComponent<Image>();
  auto* s = r->GetSceneObject()->AddComponent<Slider>();
  s->minValue = 10;
  s->maxValue = 20;
  s->fillRect = fill;
  std::vector<float> heard;
  s->ValueChanged().Add(Delegate<float>::Lambda([&](float v) { heard.push_back(v); }));
  MouseDown({150, 110});  // a quarter along
  EXPECT_NEAR(s->GetValue(), 12.5f, 1e-4f);
  EXPECT_NEAR(fill->GetSize().x, 50, 1e-3f);
  MouseMove({250, 110});
  EXPECT_NEAR(s->GetValue(), 17.5f, 1e-4f);
  MouseMove({900, 110});  // far past the end
  MouseUp({900, 110});
  EXPECT_FLOAT_EQ(s->GetValue(), 20);
  s->wholeNumbers = true;
  s->SetValue(13.6f);
  EXPECT_FLOAT_EQ(s->GetValue(), 14);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(Controls, AnInputFieldTakesTypingWithinItsLimitAndContentTypeAndEndsOnReturn) {
  RectTransform* r = Box("field", 100, 100, 200, 40);
  r->GetSceneObject()->AddComponent<Image>();
  auto* f = r->GetSceneObject()->AddComponent<InputField>();
  f->textComponent = MakeText("text", r);
  RectTransform* ph = Element("placeholder", {0, 0}, {1, 1}, {0, 0}, {0, 0}, r);
  auto* placeholder = ph->GetSceneObject()->AddComponent<Text>();
  placeholder->raycastTarget = false;
  f->placeholder = placeholder;
  f->characterLimit = 5;
  f->contentType = ContentType::IntegerNumber;
  r->GetSceneObject()->SetActive(false);
  r->GetSceneObject()->SetActive(true);
  std::vector<std::string> ended;
  f->EndEditEvent().Add(Delegate<const std::string&>::Lambda([&](const std::string& t) { ended.push_back(t); }));
  Type("12");  // not editing yet: nothing happens
  EXPECT_EQ(f->GetText(), "");
  EXPECT_TRUE(placeholder->IsEnabled());
  Click({150, 120});
  EXPECT_TRUE(f->IsFocused());
  EXPECT_FALSE(placeholder->IsEnabled());
  Type("-12a3.45678");
  EXPECT_EQ(f->GetText(), "-1234");
  EXPECT_EQ(f->textComponent->GetText(), "-1234");
  Key(8);  // Backspace
  EXPECT_EQ(f->GetText(), "-123");
  Key(13);  // Return
  EXPECT_FALSE(f->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"-123"}));
  EXPECT_EQ(events->GetCurrentSelectedGameObject(), nullptr);
  // UTF-8 counts characters, not bytes.
  f->contentType = ContentType::Standard;
  f->SetText("");
  Click({150, 120});
  Type("日本語のテキスト");
  EXPECT_EQ(f->GetText(), "日本語のテ");
}

TEST_F(Controls, ADropdownOpensItsListAndAClickChoosesOrCloses) {
  RectTransform* r = Box("dropdown", 100, 250, 200, 40);
  r->GetSceneObject()->AddComponent<Image>();
  Text* caption = MakeText("caption", r);
  // The template: a list under the dropdown with one item.
  RectTransform* tmpl = Element("template", {0, 0}, {1, 0}, {0, 0}, {0, 150}, r);
  tmpl->SetPivot({0.5f, 1});
  tmpl->GetSceneObject()->AddComponent<Image>();
  auto* v = tmpl->GetSceneObject()->AddComponent<VerticalLayoutGroup>();
  v->childForceExpandHeight = false;
  RectTransform* item = Element("item", {0, 0}, {0, 0}, {0, 0}, {0, 0}, tmpl);
  item->GetSceneObject()->AddComponent<Image>();
  item->GetSceneObject()->AddComponent<Toggle>();
  item->GetSceneObject()->AddComponent<LayoutElement>()->preferredHeight = 50;
  MakeText("label", item);
  tmpl->GetSceneObject()->SetActive(false);
  auto* d = r->GetSceneObject()->AddComponent<Dropdown>();
  d->options = {{"Easy", ""}, {"Normal", ""}, {"Hard", ""}};
  d->captionText = caption;
  d->listTemplate = tmpl;
  r->GetSceneObject()->SetActive(false);
  r->GetSceneObject()->SetActive(true);
  EXPECT_EQ(caption->GetText(), "Easy");
  std::vector<int> heard;
  d->ValueChanged().Add(Delegate<int>::Lambda([&](int i) { heard.push_back(i); }));
  Click({200, 270});
  ASSERT_TRUE(d->IsExpanded());
  Frame();  // the list is laid out: items 50 high from the list's top at y 250
  Click({200, 125});  // the third item
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->GetValue(), 2);
  EXPECT_EQ(caption->GetText(), "Hard");
  Click({200, 270});
  Frame();
  Click({600, 340});  // outside: closes, changes nothing
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(heard, (std::vector<int>{2}));
}

TEST_F(Controls, AScrollViewMovesItsContentByDragAndWheelWithinItsBounds) {
  RectTransform* view = Box("view", 100, 50, 200, 200);
  view->GetSceneObject()->AddComponent<Image>();
  view->GetSceneObject()->AddComponent<RectMask2D>();
  RectTransform* content = Element("content", {0, 1}, {1, 1}, {0, 0}, {0, 600}, view);
  content->SetPivot({0.5f, 1});
  auto* s = view->GetSceneObject()->AddComponent<ScrollRect>();
  s->content = content;
  s->horizontal = false;
  s->movementType = MovementType::Clamped;
  s->inertia = false;
  EXPECT_NEAR(s->GetVerticalNormalizedPosition(), 1, 1e-4f);  // at the top
  MouseDown({200, 100});
  MouseMove({200, 140});
  MouseMove({200, 200});  // dragged up 100: the content follows
  MouseUp({200, 200});
  EXPECT_NEAR(content->anchoredPosition.y, 100, 1e-3f);
  EXPECT_NEAR(s->GetVerticalNormalizedPosition(), 0.75f, 1e-4f);
  // Far past the bottom: clamped.
  MouseDown({200, 60});
  MouseMove({200, 80});
  MouseMove({200, 900});
  MouseUp({200, 900});
  EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3f);
  EXPECT_NEAR(s->GetVerticalNormalizedPosition(), 0, 1e-4f);
  s->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
  // The wheel pulled towards the user moves the content up by the sensitivity.
  MouseMove({200, 150});
  InputEvent wheel{InputEventType::MouseWheel};
  wheel.wheelY = -2;
  Input::Queue(wheel);
  Frame();
  EXPECT_NEAR(content->anchoredPosition.y, 2 * s->scrollSensitivity, 1e-3f);
}

}  // namespace
}  // namespace Varnok::Testing
