// Pointer input as level-script messages (LuaMouseHandler), and the camera
// and animator libraries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/skeleton_component.h"
#include "engine/anim/skeleton_data.h"
#include "engine/input/input.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_raycaster.h"
#include "scripting/lua_mouse_handler.h"
#include "scripting/trigger.h"
#include "tests/presentation/camera_fixture.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;
using Engine::Input;
using Engine::InputEvent;
using Engine::InputEventType;
using Engine::Vector2;
using Engine::Vector3;

// Each message as one line: its values joined by spaces, numbers to one
// decimal, objects by name.
constexpr const char* kLevelScript = R"(
  messages = messages or {}
  local function text(v)
    if type(v) == 'number' then return string.format('%.1f', v) end
    if type(v) == 'userdata' then return tostring(v):match('^(.-) %(') or tostring(v) end
    return tostring(v)
  end
  return { OnMessage = function(self, ...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = text((select(i, ...))) end
    -- Messages that carry the pointer event say whether it hovers the receiver.
    local n = select('#', ...)
    local event = n > 0 and select(n, ...) or nil
    if type(event) == 'userdata' and tostring(event):match('^PointerEventData') then
      parts[#parts + 1] = API.UI.PointerEventIsHovering((select(2, ...)), event) and 'hovering' or 'away'
    end
    messages[#messages + 1] = table.concat(parts, ' ')
  end }
)";

// Follows pointer input all the way to a script: Frame queues events and ticks the engine, the
// event system finds a collider through the camera's raycaster, the LuaMouseHandler on that object
// sends a message to a trigger, and the trigger's OnMessage appends a line to the global messages
// table. Messages reads that table back.
class LuaMouse : public ScriptingWorld, public CameraRig {
 protected:
  LuaMouse() {
    // The focus is static and outlasts a test, so it is cleared here and again in the destructor.
    // A handler left focused by an earlier test would otherwise receive the events of this one.
    MouseHandler::SetFocus(nullptr);
    MakeController(5);
    // Pointer events reach objects in the scene through this raycaster, which tests their
    // colliders; without it a click would hit none of them.
    camera->GetSceneObject()->AddComponent<Engine::PhysicsRaycaster>();
    Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    // Default parent of the clickable objects, so the search for a trigger upwards from them ends
    // here.
    level = MakeScripted<Lua::Trigger>("Level", kLevelScript);
    // Comes after the level script is made, since that script keeps an existing messages table and
    // with it the lines of an earlier test.
    Run("messages = {}");  // the interpreter lives for the whole process
  }
  ~LuaMouse() override { MouseHandler::SetFocus(nullptr); }

  // A clickable object under the level at a ground point, with a script
  // component of its own when `scripted`.
  Lua::LuaMouseHandler* Clickable(const char* name, Vector3 at, bool scripted = true, Engine::Transform* parent = nullptr) {
    // Without a parent of its own the object hangs under the level, whose trigger then hears its
    // events.
    Engine::SceneObject* o = Engine::SceneObject::Create(name, parent ? parent : &level->GetTransform());
    // Set after parenting and as a world position, so the point does not depend on where the
    // parent stands.
    o->GetTransform().SetPosition(at);
    o->AddComponent<Engine::SphereCollider>()->SetRadius(1);
    // Makes the object itself the receiver named in the messages. Without it the name is that of
    // the nearest object above with a script component.
    if (scripted) Attach(o, Script(name, "return {}"));
    return o->AddComponent<Lua::LuaMouseHandler>();
  }
  // Queued events are handled by the one tick that follows. The delta is the time that tick
  // covers, and the durations in drag messages are measured from it.
  void Frame(std::vector<InputEvent> events = {}, double delta = 1.0 / 60.0) {
    for (const InputEvent& e : events) Input::Queue(e);
    engine().Tick(delta);
  }
  static InputEvent Mouse(InputEventType type, Vector2 at) {
    InputEvent e{type};
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  // Spreads a click over three frames, so that the pointer already rests on the object when the
  // button goes down. Press and release at one point give PointerDown, PointerUp and PointerClick.
  void Click(Vector2 at) {
    Frame({Mouse(InputEventType::MouseMove, at)});
    Frame({Mouse(InputEventType::MouseDown, at)});
    Frame({Mouse(InputEventType::MouseUp, at)});
  }
  // Empties the list after reading it, so a second call returns just what was sent in between. Lua
  // counts from 1, and Eval returns text, hence the conversion of the length.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    int n = std::stoi(Eval("return #messages"));
    for (int i = 1; i <= n; ++i) out.push_back(Eval("return messages[" + std::to_string(i) + "]"));
    Run("messages = {}");
    return out;
  }

  // Trigger of the level object. One test destroys it and must not use this pointer afterwards.
  Lua::Trigger* level = nullptr;
};

TEST_F(LuaMouse, AClickOnATowerReachesTheLevelScriptAsMessages) {
  Clickable("Tower", {18, 0, 14});
  // Over gives the screen point that shows a ground position, so the position in the messages
  // should come back as the one clicked.
  Click(Over({18, 0, 14}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"PointerDown Tower 18.0 0.0 14.0", "PointerUp Tower 18.0 0.0 14.0",
                                                  "PointerClick Tower 18.0 0.0 14.0"}));
  // Without a script component of its own, the receiver is the nearest one above.
  Clickable("Slot", {24, 0, 16}, false);
  Click(Over({24, 0, 16}));
  EXPECT_EQ(Messages().back(), "PointerClick Level 24.0 0.0 16.0");
}

TEST_F(LuaMouse, WithAFocusEventsGoToTheFocusedTriggerAndFocusMovesAnnounceBothSides) {
  // The hero has its own trigger; the slot belongs to the level.
  Lua::Trigger* heroTrigger = MakeScripted<Lua::Trigger>("Hero", kLevelScript);
  // The body has no script, and its parent is the hero's trigger, so its events and its focus
  // belong to Hero and not to the level.
  Lua::LuaMouseHandler* hero = Clickable("Hero body", {16, 0, 12}, false, &heroTrigger->GetTransform());
  Lua::LuaMouseHandler* slot = Clickable("Slot", {24, 0, 16});
  MouseHandler::SetFocus(hero);
  // Nothing had the focus before, so the message carries no name of a previous holder.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"FocusGained"}));
  Click(Over({24, 0, 16}));
  // The slot was touched; the hero's trigger hears it.
  EXPECT_EQ(Messages().back(), "PointerClick Slot 24.0 0.0 16.0");
  MouseHandler::SetFocus(slot);
  // Each message names the trigger on the other side: the loss carries Level, which takes the
  // focus, and the gain carries Hero, which had it. Both triggers run the same script and write to
  // one global list, so the order across them is kept.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"FocusLost Level", "FocusGained Hero"}));
}

// Seven messages come from four frames: the press; BeginDrag and Drag on the first move; Drag on
// the second; Drag, PointerUp and EndDrag on the release. The number before the event object in a
// drag message is the time since the previous one: 0.0, 0.5, 0.1 and, at the end, 0.0.
TEST_F(LuaMouse, DragsReportTheirTimeAndClampToTheScreenArea) {
  Clickable("Ground", {20, 0, 15});
  const Vector2 start = Over({20, 0, 15});
  Frame({Mouse(InputEventType::MouseDown, start)});
  Frame({Mouse(InputEventType::MouseMove, start + Vector2{30, 0})}, 0.25);
  // Another 30 pixels from the last position; the delta in the message is per frame, not counted
  // from the press.
  Frame({Mouse(InputEventType::MouseMove, start + Vector2{60, 0})}, 0.5);
  // Left of and above the 1280 x 720 screen. Clamping moves x from -200 to 0 and y from 5000 to
  // 720, the corner used below.
  Frame({Mouse(InputEventType::MouseUp, {-200, 5000})}, 0.1);
  std::vector<std::string> m = Messages();
  // Fatal when it fails, because the checks below index the list up to 6.
  ASSERT_EQ(m.size(), 7u) << ::testing::PrintToString(m);
  EXPECT_THAT(m[0], HasSubstr("PointerDown Ground"));
  // Moved past the drag threshold: the drag begins and runs in that frame.
  EXPECT_THAT(m[1], HasSubstr("BeginDrag Ground"));
  EXPECT_THAT(m[1], HasSubstr(" 30.0 0.0 PointerEventData hovering"));  // the pointer's delta
  EXPECT_THAT(m[2], HasSubstr("Drag Ground"));
  EXPECT_THAT(m[2], HasSubstr(" 30.0 0.0 0.0 PointerEventData hovering"));  // 0 s since the begin-drag
  EXPECT_THAT(m[3], HasSubstr(" 30.0 0.0 0.5 PointerEventData hovering"));  // half a second since that drag
  // Released off screen: a last drag there, then the release; the ground
  // point is the one under the nearest screen-area point, and the pointer is
  // over nothing.
  Vector3 corner = controller->ProjectScreenPosition({0, 720});
  // Rounded to one decimal like the level script's numbers, so the two texts can be compared
  // directly.
  const std::string ground = fmt::format("Ground {:.1f} 0.0 {:.1f}", corner.x, corner.z);
  EXPECT_THAT(m[4], HasSubstr("Drag " + ground));
  EXPECT_THAT(m[4], HasSubstr(" 0.1 PointerEventData away"));
  EXPECT_EQ(m[5], "PointerUp " + ground);
  EXPECT_THAT(m[6], HasSubstr("EndDrag " + ground));
  // EndDrag comes in the same frame as the last drag, so no time has passed between them.
  EXPECT_THAT(m[6], HasSubstr(" 0.0 PointerEventData away"));
}

TEST_F(LuaMouse, ATriggerOrCameraThatIsGoneIsLookedUpAgainAndWithoutOneTheMessageIsDropped) {
  Lua::LuaMouseHandler* tower = Clickable("Tower", {18, 0, 14});
  // The camera controller goes: nothing is sent, nothing breaks.
  Engine::Object::DestroyImmediate(controller);
  Click(Over({18, 0, 14}));
  EXPECT_TRUE(Messages().empty());
  // A new controller is found at the next message.
  controller = camera->GetSceneObject()->AddComponent<CameraController>();
  Click(Over({18, 0, 14}));
  EXPECT_EQ(Messages().size(), 3u);
  // The handler now holds the controller it found while sending, without having been told about
  // it.
  EXPECT_EQ(tower->GetCameraController(), controller);

  // The tower moves under another trigger once its own is gone.
  Lua::Trigger* wave = MakeScripted<Lua::Trigger>("Wave", kLevelScript);
  // Keeps the world position, so the tower stays under the same screen point.
  level->GetTransform().SetParent(&wave->GetTransform(), true);
  // Destroys the trigger component, not its scene object. The tower therefore remains a child of
  // Level, and the search goes on upwards until it meets the trigger of Wave.
  Engine::Object::DestroyImmediate(level);
  Click(Over({18, 0, 14}));
  EXPECT_EQ(tower->GetTrigger(), wave);
  EXPECT_EQ(Messages().back(), "PointerClick Tower 18.0 0.0 14.0");
}

class LibCameraTest : public ScriptingWorld, public CameraRig {};

TEST_F(LibCameraTest, ScriptsDriveTheController) {
  // Has to run before MakeController, while there is no camera to find.
  EXPECT_THAT(ErrorOf("API.Camera.Lock()"), HasSubstr("there is no main camera"));
  Run("API.Camera.SetMainCameraBlurred(true)");  // nothing without a camera
  MakeController(5);
  Run("API.Camera.Lock()");
  EXPECT_TRUE(controller->zoomLocked);
  Run("API.Camera.Unlock()");
  EXPECT_FALSE(controller->zoomLocked);

  // Stored in a global, because a local would end with this chunk and the next Eval could not read
  // it. The fourth value is the zoom, the size 5 given to MakeController.
  Run("local c = API.Camera.GetCenterPosition() centre = c");
  EXPECT_EQ(Eval("return string.format('%.2f %.2f %.2f %.2f', centre[1], centre[2], centre[3], centre[4])"),
            "20.00 0.00 15.00 5.00");
  // A negative size keeps the zoom.
  Run("API.Camera.CenterAt2(14, 0, 12, 0.5, -1)");
  // Sixty ticks of 1/60 s make one second, by the end of which the move must have finished.
  for (int i = 0; i < 60; ++i) engine().Tick(1.0 / 60.0);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
  EXPECT_NEAR(Centre().x, 14, 1e-2f);
  EXPECT_NEAR(Centre().z, 12, 1e-2f);
  Engine::SceneObject* mark = Engine::SceneObject::Create("Mark");
  mark->GetTransform().SetPosition({22, 0, 16});
  SetGlobal("mark", mark);
  // Takes an object instead of coordinates. With 0 for the time one tick is enough to arrive, and
  // the size of 3 replaces the former 5.
  Run("API.Camera.CenterAt(mark, 0, 3)");
  engine().Tick(1.0 / 60.0);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 3);
  EXPECT_NEAR(Centre().x, 22, 1e-2f);

  const float x = CameraPosition().x;
  Run("API.Camera.Pan(1, 0, 0)");
  // No tick lies between the call and this check: Pan moves the camera at once.
  EXPECT_NEAR(CameraPosition().x, x + 1, 1e-4f);
  // The point is the middle of the 1280 x 720 screen; an amount of 1 takes the size from 3 to 2.
  Run("API.Camera.Zoom(640, 360, 0, 1)");
  EXPECT_FLOAT_EQ(camera->orthographicSize, 2);
  Run("API.Camera.Shake(1, 0.5, 10)");
  EXPECT_FLOAT_EQ(controller->GetShakeAmplitude(), 1);
  Run("API.Camera.Slide(3, 0, 0, 1)");
  EXPECT_TRUE(controller->IsMoving());
  Run("local r = API.Camera.GetScreenToWorldUnitRatio() ratio = r[1]");
  EXPECT_GT(std::stod(Eval("return ratio")), 0.0);
  SetGlobal("map", holder->GetSceneObject());
  Run("API.Camera.EnableShowingFullMap(true) API.Camera.SetBackground(map)");
  EXPECT_TRUE(controller->IsShowingFullScreen());
  EXPECT_GT(controller->GetFullMapSafeArea().width, 0);
  SetGlobal("mark", mark);
  // The object passed before was accepted because it carries a MeshHolder; this one has none, and
  // the error names the missing component.
  EXPECT_THAT(ErrorOf("API.Camera.SetBackground(mark)"), HasSubstr("MeshHolder"));
  EXPECT_THAT(ErrorOf("API.Camera.ChangeAmplifyColorLUT(nil)"), HasSubstr("not available: API.Camera.ChangeAmplifyColorLUT"));
}

// A 2 x 1 widget on a world canvas that lies on the ground, placed by its
// bottom-left corner; the view at size 5 sees x 11.1..28.9 and z 9.2..20.8.
TEST_F(LibCameraTest, LookAtScrollsTheMapUntilTheWidgetIsOnScreen) {
  MakeController(5);
  Engine::SceneObject* canvasObject = Engine::SceneObject::Create("Canvas");
  // Kept inactive while its components are added and set, so that activation finds a finished
  // canvas.
  canvasObject->SetActive(false);
  canvasObject->AddComponent<Engine::RectTransform>()->SetSizeDelta({0, 0});  // its anchors meet at its position
  auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
  canvas->renderMode = Engine::RenderMode::WorldSpace;
  canvas->worldCamera = camera;
  // Turns the canvas flat, so its height runs along the ground's z axis and the widget covers x to
  // x + 2 and z to z + 1.
  canvasObject->GetTransform().SetEulerAngles({90, 0, 0});
  canvasObject->SetActive(true);
  Engine::SceneObject* widget = Engine::SceneObject::Create("Tip", &canvasObject->GetTransform());
  auto* rect = widget->AddComponent<Engine::RectTransform>();
  // With the anchors on one point the size delta is the full size, and the zero pivot puts the
  // bottom-left corner at the canvas position.
  rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
  rect->SetSizeDelta({2, 1});
  SetGlobal("tip", widget);
  // The widget's rectangle on screen: bottom-left, top-right.
  auto onScreen = [&] {
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // GetWorldCorners starts at the bottom left and goes round clockwise, so entries 0 and 2 are
    // opposite corners.
    return std::pair{Over(corners[0]), Over(corners[2])};
  };

  // The first widget, x 19..21 and z 14..15, fits the view. The second reaches x 30 and z 21 and
  // sticks out at the right and top, the third at the left and bottom. The camera stays where the
  // previous case left it, so the order counts.
  for (Vector3 at : {Vector3{19, 0, 14}, Vector3{28, 0, 20}, Vector3{10, 0, 8.5f}}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<float>{at.x, at.z}));
    canvasObject->GetTransform().SetPosition(at);
    auto [low, high] = onScreen();
    // The pixels by which the widget sticks out: negative past the left or bottom edge, positive
    // past the right or top, zero when it fits. A right edge at 1300 gives 20, a left edge at -40
    // gives -40.
    const Vector2 shift{low.x < 0 ? low.x : std::max(high.x - 1280, 0.0f), low.y < 0 ? low.y : std::max(high.y - 720, 0.0f)};
    const Vector3 from = CameraPosition();
    // The ground point that must come to the middle of the screen for the view to scroll by
    // exactly that shift.
    const Vector3 target = controller->ProjectScreenPosition(Vector2{640, 360} + shift);
    const double duration = std::stod(Eval("return API.Camera.LookAt(tip, 20)"));
    if (shift == Vector2{0, 0}) {
      EXPECT_EQ(duration, 0.0);
      EXPECT_FALSE(controller->IsMoving());
      continue;
    }
    // The second argument is a speed, so the duration is distance over speed: 4 units at 20 take
    // 0.2 s.
    EXPECT_NEAR(duration, Engine::Vector3::Distance(from, target) / 20, 1e-4);
    for (int i = 0; i < 120; ++i) engine().Tick(1.0 / 60.0);
    EXPECT_FALSE(controller->IsMoving());
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
    // Fully on screen, touching the edge it stuck out of.
    std::tie(low, high) = onScreen();
    EXPECT_GT(low.x, -0.5f);
    EXPECT_GT(low.y, -0.5f);
    EXPECT_LT(high.x, 1280.5f);
    EXPECT_LT(high.y, 720.5f);
    // The edge that stuck out must end on the screen border: the right one at 1280 for a positive
    // shift, otherwise the left one at 0. This expects a shift on both axes, so a position added
    // to the loop must stick out on both or on neither.
    EXPECT_NEAR(shift.x > 0 ? high.x : low.x, shift.x > 0 ? 1280 : 0, 0.5f);
    EXPECT_NEAR(shift.y > 0 ? high.y : low.y, shift.y > 0 ? 720 : 0, 0.5f);
  }
  // The speed is a divisor in the duration, so zero is refused.
  EXPECT_THAT(ErrorOf("API.Camera.LookAt(tip, 0)"), HasSubstr("'speed' must be positive"));
  SetGlobal("loose", Engine::SceneObject::Create("Loose"));
  EXPECT_THAT(ErrorOf("API.Camera.LookAt(loose, 20)"), HasSubstr("RectTransform"));
}

class LibAnimatorTest : public ScriptingWorld {};

TEST_F(LibAnimatorTest, ParametersStatesAndSkeletonAnimationsOfTheObjectOrItsChild) {
  Engine::AnimatorController graph;
  graph.parameters = {{"attacking", Engine::AnimatorParameterType::BOOL, 0, 0, false},
                      {"hits", Engine::AnimatorParameterType::INT, 0, 0, false},
                      {"go", Engine::AnimatorParameterType::TRIGGER, 0, 0, false}};
  graph.parameters[1].defaultInt = 0;
  graph.states.resize(2);
  graph.states[0].name = "idle";
  graph.states[1].name = "attack";
  Engine::SkeletonData skeleton;
  skeleton.animations = {{"idle", 2.0f, true, {}, {}, {}}, {"die", 0.5f, false, {}, {}, {}}};

  // The parent has no animator of its own. The calls below pass this object, so they work only if
  // the library also searches its child.
  Engine::SceneObject* unit = Engine::SceneObject::Create("Unit");
  Engine::SceneObject* body = Engine::SceneObject::Create("Body", &unit->GetTransform());
  // Inactive until the controller and skeleton data are set, so both components start with their
  // data in place.
  body->SetActive(false);
  auto* animator = body->AddComponent<Engine::Animator>();
  animator->controller = &graph;
  body->AddComponent<Engine::SkeletonAnimation>()->skeletonData = &skeleton;
  body->SetActive(true);
  SetGlobal("unit", unit);

  Run("API.Animator.SetBool(unit, 'attacking', true) API.Animator.SetInteger(unit, 'hits', 3)");
  EXPECT_TRUE(animator->GetBool("attacking"));
  EXPECT_EQ(animator->GetInteger("hits"), 3);
  // No tick follows before the checks; Play changes the current state at once.
  Run("API.Animator.SetSpeed(unit, 2) API.Animator.Play(unit, 'attack', 0, 0)");
  EXPECT_EQ(animator->speed, 2);
  EXPECT_EQ(animator->GetCurrentStateName(), "attack");
  // Disabled while in "attack" with a parameter set, so that Enable has something to undo.
  animator->SetEnabled(false);
  Run("API.Animator.Enable(unit)");
  EXPECT_TRUE(animator->IsEnabled());
  EXPECT_EQ(animator->GetCurrentStateName(), "idle");  // rebound: back to the start
  EXPECT_FALSE(animator->GetBool("attacking"));
  // The result maps animation names to their lengths in the skeleton data: 2.0 prints as 2.
  EXPECT_EQ(Eval("local t = API.Animator.ListAnimation(unit) return t.idle .. ' ' .. t.die"), "2 0.5");
  SetGlobal("bare", Engine::SceneObject::Create("Bare"));
  EXPECT_THAT(ErrorOf("API.Animator.SetTrigger(bare, 'go')"), HasSubstr("Animator"));
  // The child's SkeletonAnimation is enough for ListAnimation but not here: PlaySpine asks for a
  // SpinePlayer, which neither object has.
  EXPECT_THAT(ErrorOf("API.Animator.PlaySpine(unit, 'idle', true)"), HasSubstr("SpinePlayer"));
}

}  // namespace
}  // namespace Varnok::Testing
