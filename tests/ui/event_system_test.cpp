// Pointer routing: the topmost object under the pointer takes the press,
// handlers are found upward, the drag threshold separates clicks from
// drags, and presses elsewhere clear the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/type_impl.h"
#include "engine/input/input.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_raycaster.h"
#include "presentation/mouse_handler.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using namespace Engine;

// One log shared by every probe, so a test can check the order of events across objects. The
// fixture empties it before and after each test, and tests empty it between phases to compare only
// the latest events.
std::vector<std::string> g_calls;

// Writes every pointer event it takes as "<object>.<event>".
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
  VARNOK_OBJECT(PointerProbe, Behaviour)
 public:
  bool selectOnDown = false;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
  void Note(const char* what) { g_calls.push_back(GetSceneObject()->GetName() + "." + what); }
  void OnPointerDown(const PointerEventData&) override {
    Note("down");
    // The selection is made from inside the down handler, so it happens while the press is still
    // being routed.
    if (selectOnDown) EventSystem::Current()->SetSelectedGameObject(GetSceneObject());
  }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  void OnBeginDrag(const PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(const PointerEventData&) override { Note("drag"); }
  void OnEndDrag(const PointerEventData&) override { Note("endDrag"); }
  void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
  void OnPointerExit(const PointerEventData&) override { Note("exit"); }
  void OnSelect() override { Note("select"); }
  void OnDeselect() override { Note("deselect"); }
};
VARNOK_DEFINE_TYPE(PointerProbe)

class Routing : public TestWorld {
 protected:
  Routing() {
    // The pixel distances in these tests rest on the screen size: a half height of 5 shows 10
    // world units, and at 72 pixels each that is a screen 720 pixels high.
    Screen::Reset();
    g_calls.clear();
    SceneObject* cam = SceneObject::Create("Camera");
    cam->GetTransform().SetPosition({0, 20, 0});
    cam->GetTransform().SetEulerAngles({90, 0, 0});  // straight down: screen up is +z
    camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;  // 72 pixels per world unit
    cam->AddComponent<PhysicsRaycaster>();
    system = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  ~Routing() override { g_calls.clear(); }

  // The position is set after parenting, so attaching the object cannot shift it from the place
  // asked for.
  SceneObject* Target(const char* name, Vector3 at, float radius, SceneObject* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name);
    if (parent) o->GetTransform().SetParent(&parent->GetTransform(), false);
    o->GetTransform().SetPosition(at);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    return o;
  }
  // The screen point over a ground point.
  Vector2 Over(Vector3 p) {
    Vector3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
  // Feeds one sample straight to the event system, without the input queue or a frame. The flags
  // mark the moment of pressing or releasing; a sample with neither is a move, also while the
  // button is held.
  void Pointer(Vector2 at, bool pressed = false, bool released = false) {
    PointerSample s;
    s.position = at;
    s.pressed = pressed;
    s.released = released;
    system->ProcessPointer(s);
  }

  Camera* camera = nullptr;
  EventSystem* system = nullptr;
};

// Seen from the camera at y 20, the tower's top at y 1.5 is 18.5 away and the ground's top 20, so
// the ray meets the tower first.
TEST_F(Routing, ThePressGoesToTheTopmostObjectAndClicksNeedTheSameObjectOnRelease) {
  SceneObject* ground = Target("ground", {0, -3, 0}, 3);  // its top at y 0
  SceneObject* tower = Target("tower", {0, 1, 0}, 0.5f);   // above the ground: nearer the camera
  ground->AddComponent<PointerProbe>();
  tower->AddComponent<PointerProbe>();
  Pointer(Over({0, 0, 0}), true);
  Pointer(Over({0, 0, 0}), false, true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"tower.enter", "tower.down", "tower.up", "tower.click"}));

  // Released over another object: up for the pressed one, no click.
  system->pixelDragThreshold = 1000;
  g_calls.clear();
  Pointer(Over({0, 0, 0}), true);
  // Two units are 144 pixels, under the raised threshold of 1000, so no drag events mix in. The
  // point is outside the tower's radius of 0.5 but within the ground's 3, hence exit and enter,
  // which come before the up.
  Pointer(Over({2, 0, 0}), false, true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"tower.down", "tower.exit", "ground.enter", "tower.up"}));
  EXPECT_EQ(system->GetPointerData(-1)->pointerEnter.Get(), ground);
}

// The slot has no collider of its own, so each event it logs was passed up from its child, the
// enter included.
TEST_F(Routing, HandlersAreFoundOnTheNearestAncestorThatHasOne) {
  SceneObject* slot = SceneObject::Create("slot");
  slot->AddComponent<PointerProbe>();
  Target("marker", {1, 0, 1}, 0.5f, slot);  // a collider without a handler, under the slot
  Pointer(Over({1, 0, 1}), true);
  Pointer(Over({1, 0, 1}), false, true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"slot.enter", "slot.down", "slot.up", "slot.click"}));
}

TEST_F(Routing, MovesWithinTheDragThresholdStayAClickBeyondItADrag) {
  SceneObject* map = Target("map", {0, 0, 0}, 4);
  map->AddComponent<PointerProbe>();
  Vector2 start = Over({0, 0, 0});
  Pointer(start, true);
  Pointer(start + Vector2{6, 6});  // 8.5 px: under the threshold of 10
  Pointer(start + Vector2{6, 6}, false, true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"map.enter", "map.down", "map.up", "map.click"}));

  g_calls.clear();
  // The pointer never left the map, so this press logs no second enter. The map's radius of 4 is
  // 288 pixels, which keeps all the moves below on it.
  Pointer(start, true);
  Pointer(start + Vector2{8, 0});
  // Distance counts from the press, not from the last sample: this step is only 4 pixels, but 12
  // in all. The 8 pixels before it logged nothing.
  Pointer(start + Vector2{12, 0});  // crosses the threshold: begin, then drag
  Pointer(start + Vector2{40, 0});
  Pointer(start + Vector2{40, 0});  // not moving: no drag event
  // Once a drag has begun, the release gives up and endDrag but no click, even over the same
  // object.
  Pointer(start + Vector2{40, 0}, false, true);
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"map.down", "map.beginDrag", "map.drag", "map.drag", "map.up", "map.endDrag"}));
  // The release also resets the pointer's drag state, so the next press starts afresh.
  const PointerEventData* d = system->GetPointerData(-1);
  EXPECT_FALSE(d->dragging);
  EXPECT_EQ(d->pointerDrag.Get(), nullptr);

  system->pixelDragThreshold = 0;  // every move drags
  g_calls.clear();
  Pointer(start, true);
  Pointer(start + Vector2{1, 0});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"map.down", "map.beginDrag", "map.drag"}));
}

TEST_F(Routing, APressOnSomethingThatTakesNoSelectionClearsIt) {
  SceneObject* button = Target("button", {-2, 0, 0}, 0.5f);
  button->AddComponent<PointerProbe>()->selectOnDown = true;
  Target("empty", {2, 0, 0}, 0.5f);
  Pointer(Over({-2, 0, 0}), true);
  Pointer(Over({-2, 0, 0}), false, true);
  EXPECT_EQ(system->GetCurrentSelectedGameObject(), button);
  g_calls.clear();
  // The target hit here has no probe, so nothing sets a new selection. The old one is dropped
  // before the pointer's exit is reported.
  Pointer(Over({2, 0, 0}), true);
  EXPECT_EQ(system->GetCurrentSelectedGameObject(), nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"button.deselect", "button.exit"}));
  Pointer(Over({4.9f, 0, 4.9f}), false, true);  // nothing there at all
  EXPECT_FALSE(system->IsPointerOverGameObject());
}

TEST_F(Routing, TheMouseAndFingersReachHandlersThroughTheInputQueue) {
  SceneObject* tower = Target("tower", {1, 0, 1}, 0.5f);
  tower->AddComponent<PointerProbe>();
  Vector2 at = Over({1, 0, 1});
  // Queued events take effect only when Step runs a frame, so several queued before one Step are
  // handled together, in order.
  auto queue = [](InputEventType type, Vector2 p, int64_t finger = 0) {
    InputEvent e{type};
    e.x = p.x;
    e.y = p.y;
    e.fingerId = finger;
    Input::Queue(e);
  };
  queue(InputEventType::MouseMove, at);
  queue(InputEventType::MouseDown, at);
  Step();
  queue(InputEventType::MouseUp, at);
  Step();
  // Moving the mouse off the tower also leaves it out of the touch phase that follows.
  queue(InputEventType::MouseMove, Over({-3, 0, -3}));
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"tower.enter", "tower.down", "tower.up", "tower.click", "tower.exit"}));
  // A tap that starts and ends within one frame still clicks; the finger
  // leaves what it was over when it is lifted.
  g_calls.clear();
  queue(InputEventType::TouchDown, at, 7);
  queue(InputEventType::TouchUp, at, 7);
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"tower.enter", "tower.down", "tower.up", "tower.click", "tower.exit"}));
  // A finger's data is kept under its own id and is gone once it lifts, whereas the mouse's, under
  // -1, can still be read after a release.
  EXPECT_EQ(system->GetPointerData(7), nullptr);
}

// A MouseHandler taking events from the event system: with a focus set,
// the focus handles a press on another handler, which is passed as receiver.
class FocusProbe : public MouseHandler {
  VARNOK_OBJECT(FocusProbe, MouseHandler)
 public:
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void HandlePointerClick(MouseHandler* receiver, const PointerEventData&) override {
    // Logs who handled the click and, in brackets, whose object was clicked, so the two can be
    // told apart.
    g_calls.push_back(GetSceneObject()->GetName() + ".click(" + receiver->GetSceneObject()->GetName() + ")");
  }
};
VARNOK_DEFINE_TYPE(FocusProbe)

TEST_F(Routing, MouseHandlersPlugIntoTheRoutingAndItsFocus) {
  SceneObject* hero = Target("hero", {-2, 0, 0}, 0.5f);
  SceneObject* slot = Target("slot", {2, 0, 0}, 0.5f);
  auto* heroHandler = hero->AddComponent<FocusProbe>();
  slot->AddComponent<FocusProbe>();
  // Without a focus the slot handles its own click, so handler and receiver are the same object.
  Pointer(Over({2, 0, 0}), true);
  Pointer(Over({2, 0, 0}), false, true);
  MouseHandler::SetFocus(heroHandler);
  // The same press again: the slot is still what is hit, but the hero now handles it.
  Pointer(Over({2, 0, 0}), true);
  Pointer(Over({2, 0, 0}), false, true);
  // The focus is set through a static call rather than held by the fixture, so it is cleared here
  // and not left on the hero for later tests.
  MouseHandler::SetFocus(nullptr);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"slot.click(slot)", "hero.click(slot)"}));
}

}  // namespace
}  // namespace Varnok::Testing
