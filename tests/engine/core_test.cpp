/*
 * Exercises the engine's core pieces: event delegates, the seeded random generator, rotation
 * maths, settings, the clocks and coroutine tasks. The event, random and maths tests run without
 * an engine, while the tests on the TaskTest fixture spawn objects from JSON and move time by
 * stepping a live one. Listeners and tasks append short strings to a local trace vector, so a
 * single comparison checks both which calls ran and in what order. Settings and the time scale are
 * reached through static functions, so a value set by one statement stays in force for the
 * statements after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/error.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/tasks/task.h"
#include "tests/engine/probe_components.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::Delegate;
using Engine::Event;
using Engine::SceneObject;

// Several listeners share one trace, so their calls interleave there in the order the event made
// them. The trace pointer is not owned, and the vector has to outlive the listener.
struct Listener {
  std::vector<std::string>* trace;
  std::string name;
  // Listener "a" receiving 1 appends "a1".
  void On(int v) { trace->push_back(name + std::to_string(v)); }
};

TEST(EventTest, SubscriptionOrderDuplicatesAndRemoval) {
  std::vector<std::string> trace;
  Listener a{&trace, "a"}, b{&trace, "b"};
  Event<int> e;
  e.Add(&a, &Listener::On);
  e.Add(&b, &Listener::On);
  e.Add(&a, &Listener::On);  // twice: called twice
  e.Raise(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b1", "a1"}));
  trace.clear();
  EXPECT_TRUE(e.Remove(&a, &Listener::On));  // the last matching entry goes
  e.Raise(2);
  // With a, b, a subscribed, dropping the last a leaves a, b. Dropping the first would have left
  // b, a and the trace {"b2", "a2"}.
  EXPECT_EQ(trace, (std::vector<std::string>{"a2", "b2"}));
  EXPECT_TRUE(e.Remove(&a, &Listener::On));
  EXPECT_FALSE(e.Remove(&a, &Listener::On));
  EXPECT_EQ(e.Count(), 1u);
}

// The first raise adds late and removes second, yet calls neither differently: both changes show
// from the second raise on. That raise adds late once more, which again stays out of the raise in
// progress, so "late2" appears once.
TEST(EventTest, RaiseWalksTheListAsItWasWhenItBegan) {
  std::vector<std::string> trace;
  Event<int> e;
  Listener late{&trace, "late"};
  Delegate<int> first = Delegate<int>::Lambda([&](int v) {
    trace.push_back("first" + std::to_string(v));
    e.Add(&late, &Listener::On);  // added during the raise: not called by it
  });
  // Kept in a variable because Remove needs a delegate that matches the one added, and the handler
  // added in between removes it through this name.
  Delegate<int> second = Delegate<int>::Lambda([&](int v) { trace.push_back("second" + std::to_string(v)); });
  e.Add(first);
  e.Add(Delegate<int>::Lambda([&](int) { e.Remove(second); }));  // removed during the raise: still called
  e.Add(second);
  e.Raise(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"first1", "second1"}));
  trace.clear();
  e.Raise(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"first2", "late2"}));
}

// A raise inside a raise sees the list as it was when the inner one began:
// what the outer one's handlers removed is gone for it, and still called by
// the outer one; an event freed by its own handler finishes the raise.
TEST(EventTest, NestedRaisesAndRemovalsDuringARaise) {
  std::vector<std::string> trace;
  // Held by pointer so that a handler can free the event in the middle of a raise further down.
  auto e = std::make_unique<Event<int>>();
  Listener a{&trace, "a"}, b{&trace, "b"}, c{&trace, "c"};
  bool nested = false;
  Delegate<int> outer = Delegate<int>::Lambda([&](int v) {
    trace.push_back("outer" + std::to_string(v));
    // Without this flag the inner raise would call this handler again and recurse without end. It
    // stays true, so the later Raise(2) does not nest either.
    if (nested) return;
    nested = true;
    e->Remove(&b, &Listener::On);
    e->Add(&c, &Listener::On);
    e->Raise(v + 10);  // without b, with c
    EXPECT_EQ(e->Count(), 3u);
  });
  e->Add(outer);
  e->Add(&a, &Listener::On);
  e->Add(&b, &Listener::On);
  e->Raise(1);
  // Raise(1) starts with outer, a, b. Its first handler swaps b for c and raises 11, which walks
  // outer, a, c; then the first raise goes on with its own list and calls a1 and b1, although b is
  // no longer subscribed.
  EXPECT_EQ(trace, (std::vector<std::string>{"outer1", "outer11", "a11", "c11", "a1", "b1"}));
  trace.clear();
  e->Raise(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"outer2", "a2", "c2"}));
  EXPECT_TRUE(e->Remove(&a, &Listener::On));
  EXPECT_FALSE(e->Remove(&b, &Listener::On));

  trace.clear();
  e->Clear();
  // The handler list has to stay alive for the running raise even after its event is gone, since a
  // is called after this reset.
  e->Add(Delegate<int>::Lambda([&](int) { e.reset(); }));
  e->Add(&a, &Listener::On);
  e->Raise(3);  // the event is freed by its first handler; the raise goes on
  EXPECT_EQ(trace, (std::vector<std::string>{"a3"}));
  EXPECT_EQ(e, nullptr);
}

TEST(EventTest, KeyedDelegatesShareIdentity) {
  int calls = 0;
  int owner = 0;
  Event<> e;
  // A keyed delegate is matched by owner pointer and key, not by its callable. That is why one
  // built with an empty lambda removes the one that counts, and calls stays 0.
  e.Add(Delegate<>::Keyed(&owner, 7, [&] { ++calls; }));
  EXPECT_TRUE(e.Remove(Delegate<>::Keyed(&owner, 7, [] {})));
  EXPECT_FALSE(e.Remove(Delegate<>::Keyed(&owner, 8, [] {})));
  e.Raise();
  EXPECT_EQ(calls, 0);
}

// Exact values are compared, so a change to the seeding or to the output step shows up here even
// if the numbers still look random.
TEST(RandomTest, SequenceForASeedIsPinned) {
  Engine::Random r(42);
  std::vector<uint32_t> raw;
  for (int i = 0; i < 4; ++i) raw.push_back(r.NextUInt());
  // PCG32 XSH RR seeded (42, stream 54): the reference generator's published first outputs.
  EXPECT_EQ(raw, (std::vector<uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u}));
  // Equal seeds must give equal streams. Every draw made from a is also made from b, even where
  // b's result is dropped, because one missing draw would shift b and fail the next comparison.
  Engine::Random a(7), b(7);
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(0, 100);
    ASSERT_EQ(x, b.Range(0, 100));
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 100);
    float f = a.Value();
    ASSERT_EQ(f, b.Value());
    ASSERT_GE(f, 0.0f);
    // Value may return 1 itself, while Range and Angle stop short of their upper bounds.
    ASSERT_LE(f, 1.0f);
    ASSERT_LE(a.InsideUnitSphere().SqrMagnitude(), 1.0f);
    b.InsideUnitSphere();
    float ang = a.Angle();
    b.Angle();
    ASSERT_GE(ang, 0.0f);
    ASSERT_LT(ang, 360.0f);
  }
  // An empty range gives back its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(MathTest, RotationsAreLeftHandedDegrees) {
  using Engine::Quaternion;
  using Engine::Vector3;
  // A quarter turn about y takes +x to -z and forward to +x. The opposite handedness would flip
  // both signs.
  Vector3 x = Quaternion::Euler(0, 90, 0) * Vector3(1, 0, 0);
  EXPECT_NEAR(x.z, -1, 1e-6);
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-6);
  const Vector3 angles[] = {{10, 20, 30}, {0, 270, 0}, {80, 190, 5}, {350, 0, 45}};
  for (Vector3 e : angles) {
    // Rotations are compared instead of angles, because different angle triples can describe the
    // same rotation and EulerAngles may return another one than was put in.
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(e), Quaternion::Euler(back)), 1e-2) << e.x << " " << e.y << " " << e.z;
  }
  // Close to the pole the angles still give the same rotation.
  for (Vector3 e : {Vector3{89.5f, 30, 20}, Vector3{-89.2f, 10, 40}, Vector3{90, 30, 0}}) {
    // Near a pitch of 90 degrees yaw and roll turn about almost the same axis, so the split
    // between them is ill-defined. Two rotated axes pin down the whole rotation without looking at
    // the angles.
    Quaternion q = Quaternion::Euler(e), back = Quaternion::Euler(q.EulerAngles());
    EXPECT_LT((q * Vector3::Forward() - back * Vector3::Forward()).Magnitude(), 2e-3) << e.x;
    EXPECT_LT((q * Vector3::Right() - back * Vector3::Right()).Magnitude(), 2e-3) << e.x;
  }
  Quaternion look = Quaternion::LookRotation({1, 0, 1});
  EXPECT_NEAR(look.EulerAngles().y, 45, 1e-3);
}

TEST(EngineOptionsTest, AnUnusableStepIsReplaced) {
  Engine::Log::SetConsole(false);
  Engine::EngineOptions o;
  o.fixedStep = 0;  // a loop that never catches up
  o.maximumDeltaTime = 0;
  Engine::Engine e(o);
  EXPECT_EQ(e.Options().fixedStep, 0.02);
  EXPECT_EQ(e.Options().maximumDeltaTime, 0.25);
  // The frame of 0.1 is below the 0.25 maximum, so it is simulated in full: 0.1 / 0.02 gives 5
  // steps.
  e.Tick(0.1);
  EXPECT_EQ(Engine::Time::PhysicsStepCount(), 5);
}

class TaskProbe : public Recorder {};

class TaskTest : public TestWorld {
 protected:
  // The spawn JSON refers to components by type name, so the probe types are registered before a
  // test body spawns anything.
  TaskTest() { RegisterProbeTypes(); }
};

// A reference parameter stays a reference inside the coroutine, so the caller's trace must outlive
// the task and not just the call that starts it.
Engine::Task GameTimer(std::vector<std::string>& trace) {
  co_await Engine::WaitSeconds{0.5};
  trace.push_back("game");
}
Engine::Task RealTimer(std::vector<std::string>& trace) {
  co_await Engine::WaitRealtime{0.5};
  trace.push_back("real");
}
Engine::Task Frames(std::vector<std::string>& trace) {
  // Runs before the first suspension, which lets a test see that StartTask enters the body at once
  // and does not wait for a tick.
  trace.push_back("start");
  co_await Engine::WaitFrames{2};
  trace.push_back("frames");
  co_await GameTimer(trace);  // a task may await a task
  trace.push_back("after");
}

TEST_F(TaskTest, GameTimeStopsAtScaleZeroRealTimeDoesNot) {
  std::vector<std::string> trace;
  auto* owner = Spawn(R"({"name": "O", "components": [{"type": "Recorder"}]})")->GetComponent<Recorder>();
  owner->StartTask(GameTimer(trace));
  owner->StartTask(RealTimer(trace));
  Engine::Time::SetTimeScale(0);
  // 40 ticks of 0.02 make 0.8 seconds of real time, past the 0.5 both timers wait for, while game
  // time stands still at scale 0.
  for (int i = 0; i < 40; ++i) engine().Tick(0.02);
  EXPECT_EQ(trace, (std::vector<std::string>{"real"}));
  // Game time has to run again before the first timer can use up its half second.
  Engine::Time::SetTimeScale(1);
  RunFor(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TaskTest, FramesNestingAndStopOnDeactivation) {
  std::vector<std::string> trace;
  auto* obj = Spawn(R"({"name": "O", "components": [{"type": "Recorder"}]})");
  auto* owner = obj->GetComponent<Recorder>();
  owner->StartTask(Frames(trace));
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
  // Started during frame 0: resumes in frame 2, the third tick.
  Step(2);
  EXPECT_EQ(trace.size(), 1u);
  Step(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "frames"}));
  // Long enough for the nested game timer to end, after which the awaiting task resumes and adds
  // "after".
  RunFor(0.6);
  EXPECT_EQ(trace.back(), "after");

  trace.clear();
  owner->StartTask(GameTimer(trace));
  owner->SetEnabled(false);  // disabling the behaviour does not stop its tasks
  RunFor(0.6);
  EXPECT_EQ(trace, (std::vector<std::string>{"game"}));
  owner->SetEnabled(true);
  owner->StartTask(GameTimer(trace));
  obj->SetActive(false);  // deactivating its object does
  obj->SetActive(true);
  RunFor(0.6);
  // The single "game" is the one from the disabled run above. The second timer ended with the
  // deactivation, and activating the object again did not bring it back.
  EXPECT_EQ(trace, (std::vector<std::string>{"game"}));
  EXPECT_EQ(engine().Tasks().Count(), 0u);
}

TEST_F(TaskTest, TasksNeverOutliveTheirObjectsActivity) {
  std::vector<std::string> trace;
  SceneObject* obj = Spawn(R"({"name": "O", "components": [{"type": "Recorder"}]})");
  auto* owner = obj->GetComponent<Recorder>();
  // A disabled behaviour's task still stops when its object is deactivated.
  owner->SetEnabled(false);
  owner->StartTask(GameTimer(trace));
  obj->SetActive(false);
  obj->SetActive(true);
  RunFor(0.6);
  EXPECT_TRUE(trace.empty());
  // An inactive object cannot start one.
  obj->SetActive(false);
  Engine::TaskHandle h = owner->StartTask(Frames(trace));
  // The refused start returns a handle that tests false, and the missing "start" shows that the
  // body was not entered.
  EXPECT_FALSE(h);
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "inactive"));
  obj->SetActive(true);
  RunFor(0.6);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(engine().Tasks().Count(), 0u);
}

Engine::Task WaitForFlaky(int& calls, std::vector<std::string>& trace) {
  // The first poll counts 1 and returns false, the second counts 2 and throws. The task therefore
  // never reaches "resumed".
  Engine::WaitUntil ready{[&calls]() -> bool {
    if (++calls > 1) throw std::runtime_error("condition broke");
    return false;
  }};
  co_await ready;
  trace.push_back("resumed");
}

TEST_F(TaskTest, AThrowingWaitConditionEndsOnlyItsTask) {
  std::vector<std::string> trace;
  int calls = 0;
  auto* owner = Spawn(R"({"name": "O", "components": [{"type": "Recorder"}]})")->GetComponent<Recorder>();
  owner->StartTask(WaitForFlaky(calls, trace));
  owner->StartTask(Frames(trace));
  EXPECT_NO_THROW(Step(4));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "condition broke"));
  // The second task gets past its two-frame wait although the first one threw. Its nested
  // half-second timer is still pending after four steps, so "game" is absent.
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "frames"}));
  // Still 2 after four steps: a condition that threw is not polled again.
  EXPECT_EQ(calls, 2);
}

TEST_F(TaskTest, BadStepSettingsFallBackToTheirDefaults) {
  struct Case {
    const char* settings;
    double fixedStep, maximumDeltaTime;
  };
  // Unusable values fall back to 0.02 and 0.25. In the last row both are usable but the maximum,
  // 0.1, is shorter than the step, so it is raised to 0.5 and a frame can hold one step.
  const Case cases[] = {
      {R"({"engine": {"fixedStep": 0.01, "maximumDeltaTime": 0.1}})", 0.01, 0.1},
      {R"({"engine": {"fixedStep": 1e-9}})", 0.02, 0.25},  // would never catch up with game time
      {R"({"engine": {"fixedStep": 1e300}})", 0.02, 0.25},
      {R"({"engine": {"fixedStep": "fast"}})", 0.02, 0.25},
      {R"({"engine": {"maximumDeltaTime": -1}})", 0.02, 0.25},
      {R"({"engine": {"fixedStep": 0.5, "maximumDeltaTime": 0.1}})", 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // Loading replaces the earlier settings: the second case reads 0.25 for the maximum although
    // the first one had set 0.1.
    Engine::Settings::LoadText(c.settings, "(test)");
    Engine::EngineOptions o = Engine::EngineOptions::FromSettings();
    EXPECT_EQ(o.fixedStep, c.fixedStep);
    EXPECT_EQ(o.maximumDeltaTime, c.maximumDeltaTime);
  }
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "engine.fixedStep"));
  // Numbers a whole-number setting cannot hold read as absent.
  Engine::Settings::LoadText(R"({"n": {"big": 1e30, "huge": 1e300, "half": 2.5, "whole": 3.0, "neg": -4, "word": "x"}})", "(test)");
  EXPECT_EQ(Engine::Settings::GetInt("n.big", 7), 7);
  // A fraction is not cut down to 2; the default is returned instead.
  EXPECT_EQ(Engine::Settings::GetInt("n.half", 7), 7);
  EXPECT_EQ(Engine::Settings::GetInt("n.whole", 7), 3);
  EXPECT_EQ(Engine::Settings::GetInt("n.neg", 7), -4);
  // 1e30 fits a float but not an int, and 1e300 fits neither, so the same setting can be present
  // for one getter and absent for the other.
  EXPECT_EQ(Engine::Settings::GetFloat("n.big", 1.5f), 1e30f);
  EXPECT_EQ(Engine::Settings::GetFloat("n.huge", 1.5f), 1.5f);
  EXPECT_EQ(Engine::Settings::GetFloat("n.word", 1.5f), 1.5f);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "setting 'n.word' must be a number (got a string)"));
  // A dotted key with an empty part is refused, and so is a directory given as a settings file.
  EXPECT_THROW(Engine::Settings::Set("engine..fixedStep", "1"), Engine::ContentError);
  EXPECT_THROW(Engine::Settings::LoadFile(TempDir().string()), Engine::ContentError);
}

TEST_F(TaskTest, TimeScaleAndStepStayUsable) {
  // Pairs of input and resulting scale: the result is held between 0 and 100, and NaN becomes 0.
  const std::pair<float, float> scales[] = {{2.0f, 2.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 100.0f}, {1e9f, 100.0f}};
  for (auto [in, out] : scales) {
    Engine::Time::SetTimeScale(in);
    EXPECT_EQ(Engine::Time::TimeScale(), out) << in;
  }
  Engine::Time::SetTimeScale(1.0f);
  engine().Tick(INFINITY);  // counts as the longest frame, nothing more
  EXPECT_EQ(Engine::Time::GameTime(), 0.25);
  EXPECT_TRUE(std::isfinite(Engine::Time::RealtimeSinceStartup()));
  // A system that throws inside a step leaves the clocks reading frame time.
  struct Throwing : Engine::EngineSystem {
    void PhysicsStep() override { throw std::runtime_error("broken system"); }
  } broken;
  engine().AddSystem(&broken);
  EXPECT_THROW(Step(), std::runtime_error);
  // The engine was given the address of a local, so the system is taken out again before it leaves
  // scope.
  engine().RemoveSystem(&broken);
  EXPECT_FALSE(Engine::Time::InFixedStep());
}

TEST_F(TaskTest, SettingsReadSectionsWithDefaults) {
  Engine::Settings::LoadText(R"({"engine": {"fixedStep": 0.01}, "demo": {"name": "x"}})", "(test)");
  EXPECT_EQ(Engine::EngineOptions::FromSettings().fixedStep, 0.01);
  EXPECT_EQ(Engine::Settings::GetString("demo.name", "y"), "x");
  EXPECT_EQ(Engine::Settings::GetString("demo.other", "y"), "y");
  // The value is given as text and reads back as a number, next to the settings already loaded.
  Engine::Settings::Set("demo.count", "3");
  EXPECT_EQ(Engine::Settings::GetInt("demo.count", 0), 3);
  EXPECT_THROW(Engine::Settings::LoadText("{", "(bad)"), Engine::ContentError);
}

}  // namespace
}  // namespace Varnok::Testing
