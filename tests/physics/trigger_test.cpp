/*
 * Drives trigger notices through whole engine steps: a probe component beside a trigger collider
 * records the enter and exit notices it receives, and the tests move, disable or destroy other
 * colliders between steps. Take hands over the record and empties it, so a comparison covers just
 * the steps since the previous Take. Changes made between steps reach a probe as notices in the
 * next Step, while direct Physics queries see them at once. The last test does without the shared
 * world and builds its own engines one after another.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/type_impl.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/trigger_listener.h"
#include "tests/support/test_world.h"

namespace Varnok::Engine {

// Records what its trigger hears, as "enter:<name>" / "exit:<name>".
class TriggerProbe : public Behaviour, public TriggerListener {
  VARNOK_OBJECT(TriggerProbe, Behaviour)
 public:
  std::vector<std::string> heard;
  // Makes OnTriggerEnter throw before it records, so such a probe keeps an empty list. Exits are
  // recorded whatever this says.
  bool throws = false;
  void OnTriggerEnter(Collider& other) override {
    if (throws) throw std::runtime_error("boom");
    heard.push_back("enter:" + other.GetSceneObject()->GetName());
  }
  void OnTriggerExit(Collider& other) override { heard.push_back("exit:" + other.GetSceneObject()->GetName()); }
};
VARNOK_DEFINE_TYPE(TriggerProbe)

namespace {

using Strings = std::vector<std::string>;

class TriggerTest : public Testing::TestWorld {
 protected:
  // The probe shares its object with the collider, so tests reach the trigger's shape through
  // GetComponent on the returned probe.
  TriggerProbe* MakeTrigger(const char* name, Vector3 at, float radius) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(at);
    auto* s = o->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    s->SetIsTrigger(true);
    return o->AddComponent<TriggerProbe>();
  }
  // The sphere keeps its default radius, and the distances in the tests below depend on it.
  KinematicBody* MakeBody(const char* name, Vector3 at) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(at);
    o->AddComponent<SphereCollider>();
    return o->AddComponent<KinematicBody>();
  }
  // What the probe heard since the last call.
  static Strings Take(TriggerProbe* p) {
    Strings s = std::move(p->heard);
    // A moved-from vector is valid but has no guaranteed content; clearing it makes the next Take
    // start from empty.
    p->heard.clear();
    return s;
  }
};

TEST_F(TriggerTest, EnterAndExitAreReportedOncePerChange) {
  TriggerProbe* trigger = MakeTrigger("Zone", {0, 0, 0}, 1);
  KinematicBody* hero = MakeBody("Hero", {5, 0, 0});
  Step(2);
  EXPECT_EQ(Take(trigger), Strings{});
  // The centres are 1.2 apart and the trigger's radius is 1, so the body's default radius must be
  // more than 0.2 for this to overlap. Three steps still give a single enter.
  hero->SetPosition({1.2f, 0, 0});
  Step(3);
  EXPECT_EQ(Take(trigger), Strings{"enter:Hero"});
  hero->SetPosition({-1.2f, 0, 0});  // still inside
  Step(2);
  EXPECT_EQ(Take(trigger), Strings{});
  hero->SetPosition({5, 0, 0});
  Step(3);
  EXPECT_EQ(Take(trigger), Strings{"exit:Hero"});
  hero->SetPosition({0, 0, 0});
  Step(1);
  EXPECT_EQ(Take(trigger), Strings{"enter:Hero"});
}

TEST_F(TriggerTest, DisabledOrDeactivatedOthersLeaveDestroyedOnesLeaveSilently) {
  TriggerProbe* trigger = MakeTrigger("Zone", {0, 0, 0}, 2);
  KinematicBody* a = MakeBody("A", {0, 0, 0});
  KinematicBody* b = MakeBody("B", {1, 0, 0});
  KinematicBody* c = MakeBody("C", {-1, 0, 0});
  Step(1);
  // The lists are compared in order, so this also fixes the order of notices within a step, here
  // the order in which the bodies were made.
  EXPECT_EQ(Take(trigger), (Strings{"enter:A", "enter:B", "enter:C"}));

  a->GetComponent<Collider>()->SetEnabled(false);
  b->GetSceneObject()->SetActive(false);
  Object::Destroy(c->GetSceneObject());
  Step(2);
  // C was destroyed, not switched off, so no exit names it. Its pointer must not be used from here
  // on.
  EXPECT_EQ(Take(trigger), (Strings{"exit:A", "exit:B"}));

  a->GetComponent<Collider>()->SetEnabled(true);
  b->GetSceneObject()->SetActive(true);
  Step(1);
  EXPECT_EQ(Take(trigger), (Strings{"enter:A", "enter:B"}));

  // The trigger itself stopping ends its pairs without notices; back on, it
  // hears everyone inside enter again.
  trigger->GetComponent<Collider>()->SetEnabled(false);
  Step(2);
  EXPECT_EQ(Take(trigger), Strings{});
  trigger->GetComponent<Collider>()->SetEnabled(true);
  Step(1);
  EXPECT_EQ(Take(trigger), (Strings{"enter:A", "enter:B"}));
}

TEST_F(TriggerTest, OwnBodyIsIgnoredOtherTriggersAndMovedAncestorsCount) {
  // A unit whose range trigger is a child under its own body.
  KinematicBody* unit = MakeBody("Unit", {0, 0, 0});
  SceneObject* range = SceneObject::Create("Range", &unit->GetTransform());
  auto* rangeShape = range->AddComponent<BoxCollider>();
  rangeShape->SetSize({4, 1, 4});
  rangeShape->SetIsTrigger(true);
  auto* probe = range->AddComponent<TriggerProbe>();
  MakeTrigger("Aura", {1.5f, 0, 1.5f}, 0.5f);
  Step(1);
  // The unit's own sphere lies inside the range box too, yet is not reported. Aura is, although it
  // is itself a trigger: its centre at 1.5, 1.5 is within the box's half size of 2.
  EXPECT_EQ(Take(probe), Strings{"enter:Aura"});

  // Moving the unit carries its child trigger at once.
  SceneObject* far = SceneObject::Create("Far");
  far->GetTransform().SetPosition({20, 0, 0});
  far->AddComponent<SphereCollider>();
  unit->SetPosition({19, 0, 0});
  std::array<Collider*, 4> buffer{};
  // No step has run since the move. The box now spans z from -2 to 2, and the query reaches 1.85
  // to 1.95, so it finds the box, while the unit's sphere stays out as long as its radius is under
  // 1.85.
  EXPECT_EQ(Physics::OverlapSphere({19, 0, 1.9f}, 0.05f, -1, buffer), 1);
  EXPECT_EQ(buffer[0], rangeShape);
  Step(1);
  // Both changes fall in one step, and the exit is heard before the enter.
  EXPECT_EQ(Take(probe), (Strings{"exit:Aura", "enter:Far"}));
}

TEST_F(TriggerTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
  TriggerProbe* first = MakeTrigger("Zone", {0, 0, 0}, 1);
  first->throws = true;
  // Added after the throwing probe on the same object, so it shows that the exception does not cut
  // off later listeners.
  auto* second = first->GetSceneObject()->AddComponent<TriggerProbe>();
  MakeBody("Hero", {0, 0, 0});
  Step(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "exception in TriggerProbe.OnTriggerEnter: boom"));
  EXPECT_EQ(Take(second), Strings{"enter:Hero"});
}

// Engines one after another: each starts with an empty world and its own
// trigger step; nothing of the first is found from the second.
TEST(PhysicsWorldLifetime, EachEngineStartsEmptyAndKeepsItsOwnTriggerStep) {
  Log::SetConsole(false);
  std::array<Collider*, 8> buffer{};
  for (int run = 0; run < 3; ++run) {
    // Destroyed at the end of the loop body, so no two engines exist at once and the next run
    // shows what the last one left behind.
    Engine engine{EngineOptions{}};
    EXPECT_EQ(Physics::ColliderCount(), 0) << "run " << run;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 100, -1, buffer), 0);
    SceneObject* zone = SceneObject::Create("Zone");
    auto* s = zone->AddComponent<SphereCollider>();
    s->SetIsTrigger(true);
    auto* probe = zone->AddComponent<TriggerProbe>();
    SceneObject::Create("Hero")->AddComponent<SphereCollider>();
    engine.Tick(engine.Options().fixedStep);
    EXPECT_EQ(probe->heard, Strings{"enter:Hero"}) << "run " << run;
    EXPECT_EQ(Physics::ColliderCount(), 2);
  }
  // With no engine alive the queries still have to answer, and they report nothing.
  EXPECT_EQ(Physics::ColliderCount(), 0);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 100, -1, buffer), 0);
}

}  // namespace
}  // namespace Varnok::Engine
