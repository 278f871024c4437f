// Pointer and key triggers, button deselection and application events
// turned into authored callback lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/input/input.h"
#include "engine/physics/sphere_collider.h"
#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_raycaster.h"
#include "presentation/button_deselection.h"
#include "presentation/key_trigger.h"
#include "presentation/mouse_trigger.h"
#include "presentation/register_types.h"
#include "tests/support/test_world.h"
#include "util/application_trigger.h"
#include "util/register_types.h"

namespace Varnok::Testing {

// Writes what its methods were called with.
class Tally : public Engine::Behaviour {
  VARNOK_OBJECT(Tally, Engine::Behaviour)
 public:
  // Static, so the calls can be read without finding the object, but they also outlive each scene;
  // the fixture's constructor empties the list for every test.
  static inline std::vector<std::string> calls;
  void Note(const std::string& what) { calls.push_back(what); }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
  template <class M>
  static void Methods(M& m) {
    // The name given here is the one that the "method" entry in the JSON lists refers to.
    m("Note", &Tally::Note);
  }
};
VARNOK_DEFINE_TYPE_NAMED(Tally, "Varnok.Testing.Tally")

namespace {

using Engine::Input;
using Engine::InputEvent;
using Engine::InputEventType;
using Engine::SceneObject;

// A list entry that notes `what` on the scene's "Tally" object.
std::string Note(const std::string& what) {
  // `what` is pasted in unescaped, so it must not hold quotes or backslashes. The ref "/Tally" is
  // the child that Scene puts directly under its root.
  return R"({"target": {"ref": "/Tally", "type": "Tally"}, "method": "Note", "string": ")" + what + R"("})";
}

class Triggers : public TestWorld {
 protected:
  Triggers() {
    // The scenes name their components by type in JSON, so the types are registered before a test
    // can spawn one.
    Engine::RegisterEngineTypes();
    Visuals::RegisterPresentationTypes();
    RegisterUtilTypes();
    Tally::StaticType();
    Tally::calls.clear();
    Engine::Screen::Reset();
  }
  void Frame(std::vector<InputEvent> events = {}, double delta = 1.0 / 60.0) {
    // Events passed together are all queued before the tick and so fall into one frame; a test
    // that needs them apart calls Frame once for each.
    for (const InputEvent& e : events) Input::Queue(e);
    engine().Tick(delta);
  }
  // A scene with a Tally object and `body` (more objects) beside it.
  SceneObject* Scene(const std::string& body) {
    // `body` follows a comma inside the children array, so it must hold at least one object, and
    // several must be separated by commas.
    return Spawn(R"({"name": "Root", "children": [{"name": "Tally", "components": [{"type": "Tally"}]}, )" + body + "]}");
  }
  static InputEvent Mouse(InputEventType type, Engine::Vector2 at) {
    InputEvent e{type};
    e.x = at.x;
    e.y = at.y;
    return e;
  }
  static InputEvent Key(InputEventType type, int32_t key) {
    InputEvent e{type};
    e.key = key;
    return e;
  }
};

TEST_F(Triggers, AClickOnAnObjectRunsItsPointerLists) {
  SceneObject* cam = SceneObject::Create("Camera");
  // The camera hangs 20 units above the origin and looks straight down, so the sphere at (2, 0, 1)
  // is in view and its screen point can be computed instead of written out.
  cam->GetTransform().SetPosition({0, 20, 0});
  cam->GetTransform().SetEulerAngles({90, 0, 0});
  auto* camera = cam->AddComponent<Engine::Camera>();
  cam->AddComponent<Engine::PhysicsRaycaster>();
  SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
  SceneObject* root = Scene(R"({"name": "Tower", "components": [
      {"type": "SphereCollider", "radius": 1},
      {"type": "MouseTrigger", "pointerDownEvent": [)" + Note("down") + R"(],
       "pointerUpEvent": [)" + Note("up") + R"(], "pointerClickEvent": [)" + Note("click") + R"(]}]})");
  root->GetTransform().Find("Tower")->SetPosition({2, 0, 1});
  Engine::Vector3 s = camera->WorldToScreenPoint({2, 0, 1});
  Frame({Mouse(InputEventType::MouseMove, {s.x, s.y})});
  Frame({Mouse(InputEventType::MouseDown, {s.x, s.y})});
  Frame({Mouse(InputEventType::MouseUp, {s.x, s.y})});
  EXPECT_EQ(Tally::calls, (std::vector<std::string>{"down", "up", "click"}));
  // Pressed elsewhere: nothing.
  Frame({Mouse(InputEventType::MouseDown, {5, 5})});
  Frame({Mouse(InputEventType::MouseUp, {5, 5})});
  EXPECT_EQ(Tally::calls.size(), 3u);
}

TEST_F(Triggers, AKeyHeldAcrossFramesFiresOnceOnRelease) {
  Scene(R"({"name": "Pause key", "components": [{"type": "KeyTrigger", "key": 27, "keyEvent": [)" + Note("escape") +
        R"(]}]})");
  // The second KeyDown for 27 comes without a release between, as a held key repeats. Neither that
  // nor the release of 'a' may run the list; only the release of 27 does.
  Frame({Key(InputEventType::KeyDown, 27)});
  Frame({Key(InputEventType::KeyDown, 27), Key(InputEventType::KeyDown, 'a')});  // repeat, another key
  Frame({Key(InputEventType::KeyUp, 'a')});
  EXPECT_TRUE(Tally::calls.empty());
  Frame({Key(InputEventType::KeyUp, 27)});
  EXPECT_EQ(Tally::calls, (std::vector<std::string>{"escape"}));
  Frame();
  EXPECT_EQ(Tally::calls.size(), 1u);
}

TEST_F(Triggers, DeselectionAfterTwoSecondsOfRealTimeWhilePausedOrWhenTheSelectionMoves) {
  auto* events = SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
  // The selection is to change through this test's own calls, not through input.
  events->readInput = false;
  SceneObject* root = Scene(R"({"name": "Build", "components": [{"type": "Button"},
      {"type": "ButtonDeselection", "button": {"ref": "/Build", "type": "Button"}, "duration": 2,
       "onDeselect": [)" + Note("deselected") + R"(]}]}, {"name": "Other"})");
  SceneObject* build = root->GetTransform().Find("Build")->GetSceneObject();
  auto* button = build->GetComponent<Engine::Button>();
  Frame();  // Start adds the listener

  // With the time scale at 0 scaled time stands still, so the wait can only end by real time.
  // After 19 frames of 0.1 s it stands at 1.9 of 2 seconds; two more reach 2.1, which leaves room
  // for rounding in the sum.
  Engine::Time::SetTimeScale(0);
  events->SetSelectedGameObject(build);
  button->Click();
  for (int i = 0; i < 19; ++i) Frame({}, 0.1);
  EXPECT_TRUE(Tally::calls.empty());
  Frame({}, 0.1);
  Frame({}, 0.1);
  EXPECT_EQ(Tally::calls, (std::vector<std::string>{"deselected"}));
  Engine::Time::SetTimeScale(1);

  // A second click restarts the wait; moving the selection ends it at once.
  Tally::calls.clear();
  button->Click();
  Frame({}, 0.5);
  button->Click();
  Frame({}, 0.5);
  // Only 0.5 s have passed since the second click, and 1 s since the first, so the call noted next
  // comes from the moved selection and not from the 2 second wait.
  events->SetSelectedGameObject(root->GetTransform().Find("Other")->GetSceneObject());
  Frame();
  EXPECT_EQ(Tally::calls, (std::vector<std::string>{"deselected"}));
  // Three seconds are longer than the whole wait: one still running would note a second call here.
  Frame({}, 3);
  EXPECT_EQ(Tally::calls.size(), 1u);
}

TEST_F(Triggers, ApplicationEventsRunTheirListsInTheOrderTheWindowSawThem) {
  Scene(R"({"name": "App", "components": [{"type": "ApplicationTrigger",
      "focusEvent": [)" + Note("focus") + R"(], "blurEvent": [)" + Note("blur") + R"(],
      "pauseEvent": [)" + Note("pause") + R"(], "resumeEvent": [)" + Note("resume") + R"(],
      "quitEvent": [)" + Note("quit") + R"(]}]})");
  // All four events share one frame, and the JSON names the focus list before the blur list, so
  // the expected order can only come from the order in which the events were queued.
  Frame({InputEvent{InputEventType::FocusLost}, InputEvent{InputEventType::Paused},
         InputEvent{InputEventType::Resumed}, InputEvent{InputEventType::FocusGained}});
  Frame({InputEvent{InputEventType::QuitRequested}});
  EXPECT_EQ(Tally::calls, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
}

}  // namespace
}  // namespace Varnok::Testing
