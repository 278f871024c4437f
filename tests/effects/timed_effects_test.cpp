// Persistent and throttle effects: their clocks, stop conditions and pooled copies.
#include <gtest/gtest.h>

#include "effects/persistent_effect.h"
#include "effects/throttle_effect.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {

// Fires `effect` from `source` at the next of `targets` in each physics step,
// once per target.
class EveryStepFirer : public Engine::Behaviour {
  VARNOK_OBJECT(EveryStepFirer, Engine::Behaviour)
 public:
  Engine::Ref<Combat::Effects::UnitEffect> effect;
  Engine::Ref<Combat::Unit> source;
  std::vector<Engine::Ref<Combat::Unit>> targets;
  size_t next = 0;
  template <class V>
  void Fields(V& v) {
    // The four members above are not visited here, so a test has to assign them on the component
    // after adding it.
    Super::Fields(v);
  }

 protected:
  void FixedUpdate() override {
    if (next < targets.size()) Combat::Effects::UnitEffect::Create(effect.Get(), source.Get(), targets[next++].Get());
  }
};
inline VARNOK_DEFINE_TYPE(EveryStepFirer)

namespace {

using Combat::Unit;
using Combat::Effects::LocationEffect;
using Combat::Effects::LocationPersistentEffect;
using Combat::Effects::SimpleEffect;
using Combat::Effects::SimplePersistentEffect;
using Combat::Effects::SimpleThrottleEffect;
using Combat::Effects::UnitEffect;
using Combat::Effects::UnitPersistentEffect;
using Combat::Effects::UnitThrottleEffect;

// Builds a timed effect whose child probe logs each firing, fires it with Create and compares the
// logged steps with the expected ones. Steps last 0.02 s, so 0.1 s is 5 steps and 1 s is 50. The
// step counter runs on through a test, so tests that loop over cases note it as `start` and
// subtract it. A copy that has finished shows up in the template's ObjectPool::FreeCount.
class TimedEffectTest : public FxWorld {
 protected:
  template <class T>
  T* Persistent(const std::string& type, int count, float delay, float interval, json extra = json::object()) {
    // The probe has to take the same kind of target as the effect that fires it. A type name other
    // than the two tested here falls through to the simple probe, and T must match the name by the
    // caller's care.
    std::string probe = type == "UnitPersistentEffect"       ? "ProbeUnitEffect"
                        : type == "LocationPersistentEffect" ? "ProbeLocationEffect"
                                                             : "ProbeSimpleEffect";
    json root = {{"type", type}, {"count", count}, {"delay", delay}, {"interval", interval}, {"effect", Ref("Tick", probe)}};
    // Applied last, so a key in `extra` replaces the default of the same name.
    root.update(extra);
    return Tree<T>(root, {{"Tick", probe}});
  }
  template <class T>
  T* Throttle(const std::string& type, float interval, bool queued) {
    std::string probe = type == "UnitThrottleEffect" ? "ProbeUnitEffect" : "ProbeSimpleEffect";
    return Tree<T>({{"type", type}, {"interval", interval}, {"isQueued", queued}, {"effect", Ref("Hit", probe)}},
                   {{"Hit", probe}});
  }
  TimedEffectTest() { EveryStepFirer::StaticType(); }
};

TEST_F(TimedEffectTest, PersistentCountDelayAndInterval) {
  struct Case {
    // A positive count is the number of firings. Zero and negative counts repeat until the copy is
    // stopped, provided a firing is due in the very first step.
    int count;
    float delay, interval;
    // Without a delay the first firing comes in step 1, not 0, because the copy acts only once a
    // physics step runs. A delay of 0.5 s is 25 steps, so that firing comes in step 25, and an
    // interval of 0.2 s puts the next in step 35.
    std::vector<int64_t> steps;  // in 200 steps (4 s)
    bool finished;
  } cases[] = {
      {3, 0.0f, 1.0f, {1, 51, 101}, true},
      {2, 0.5f, 0.2f, {25, 35}, true},
      {0, 0.0f, 1.0f, {1, 51, 101, 151}, false},  // until stopped
      {-1, 0.0f, 1.5f, {1, 76, 151}, false},
      {0, 0.5f, 1.0f, {}, true},  // nothing due in the first step: done at once
  };
  for (const Case& c : cases) {
    Firings().clear();
    Unit* a = Stand("A");
    auto* fx = Persistent<UnitPersistentEffect>("UnitPersistentEffect", c.count, c.delay, c.interval);
    int64_t start = Engine::Time::PhysicsStepCount();
    UnitEffect::Create(fx, a, a);
    StepTo(start + 200);
    std::vector<int64_t> steps;
    for (int64_t s : FiringSteps()) steps.push_back(s - start);
    EXPECT_EQ(steps, c.steps) << "count " << c.count << " delay " << c.delay;
    // Each case has its own template, so the count is 1 if this case's copy has been parked and 0
    // while it still runs.
    EXPECT_EQ(ObjectPool::FreeCount(fx), c.finished ? 1u : 0u) << "count " << c.count;
    Engine::Object::Destroy(a->GetSceneObject());  // stops a copy still running
    Step(2);
    EXPECT_EQ(ObjectPool::FreeCount(fx), 1u) << "count " << c.count;
  }
}

TEST_F(TimedEffectTest, LocationAndSimpleVariantsRunOnTheSimulationClock) {
  Unit* a = Stand("A");
  auto* at = Persistent<LocationPersistentEffect>("LocationPersistentEffect", 2, 0.0f, 0.5f);
  auto* plain = Persistent<SimplePersistentEffect>("SimplePersistentEffect", 3, 0.2f, 0.1f);
  // The steps below are absolute, with no start subtracted, so the test relies on beginning at
  // step 0. Fired after step 5, the location effect ticks at 6 and 25 steps later at 31; the
  // simple one waits 10 steps and ticks at 15, 20 and 25.
  Step(5);
  LocationEffect::Create(at, a, {1, 0, 2});
  SimpleEffect::Create(plain, a);
  StepTo(100);
  std::vector<std::string> texts = FiringTexts();
  EXPECT_EQ(FiringSteps(), (std::vector<int64_t>{6, 15, 20, 25, 31}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Tick:A>(1,0,2)", "Tick:A>", "Tick:A>", "Tick:A>", "Tick:A>(1,0,2)"}));
  EXPECT_EQ(ObjectPool::FreeCount(at), 1u);
  EXPECT_EQ(ObjectPool::FreeCount(plain), 1u);
}

TEST_F(TimedEffectTest, PersistentUnitClockRunsAtTheSourcesPlaySpeed) {
  struct Case {
    bool scaled;
    std::vector<int64_t> steps;
  } cases[] = {{true, {1, 101, 201}}, {false, {1, 51, 101}}};
  for (const Case& c : cases) {
    Firings().clear();
    json j = Standing("Slow");
    // At half speed the unit's clock needs 100 steps for 1 s, which doubles the gaps when the
    // effect is scaled. The index assumes that the first component in Standing's JSON is the one
    // that owns playSpeed.
    j["components"][0]["playSpeed"] = {{"baseValue", 0.5}};
    Unit* slow = SpawnUnit(j);
    auto* fx = Persistent<UnitPersistentEffect>("UnitPersistentEffect", 3, 0.0f, 1.0f, {{"scaledByPlaySpeed", c.scaled}});
    int64_t start = Engine::Time::PhysicsStepCount();
    UnitEffect::Create(fx, slow, slow);
    StepTo(start + 250);
    std::vector<int64_t> steps;
    for (int64_t s : FiringSteps()) steps.push_back(s - start);
    EXPECT_EQ(steps, c.steps) << c.scaled;
    slow->GetSceneObject()->SetActive(false);
  }
}

TEST_F(TimedEffectTest, PersistentStopsWithItsSourceOrTarget) {
  struct Case {
    bool destroyWhenDead;
    std::vector<int64_t> steps;
  } cases[] = {{true, {1, 6}}, {false, {1, 6, 11, 16}}};
  for (const Case& c : cases) {
    Firings().clear();
    Unit* a = Stand("A");
    Unit* b = Stand("B", "ENEMY", 1);
    // A count of 0 leaves only the stop conditions to end the copy. Ticks are due at steps 1, 6,
    // 11, 16 and 21: a death after step 8 cuts off the one at 11, and destruction after step 17
    // the one at 21.
    auto* fx = Persistent<UnitPersistentEffect>("UnitPersistentEffect", 0, 0.0f, 0.1f,
                                                {{"destroyWhenDead", c.destroyWhenDead}});
    int64_t start = Engine::Time::PhysicsStepCount();
    UnitEffect::Create(fx, a, b);
    StepTo(start + 8);
    HealthOf(a).SetLife(0);  // dead from step 9
    StepTo(start + 17);
    Engine::Object::Destroy(a->GetSceneObject());  // gone from step 18
    StepTo(start + 40);
    std::vector<int64_t> steps;
    for (int64_t s : FiringSteps()) steps.push_back(s - start);
    EXPECT_EQ(steps, c.steps) << c.destroyWhenDead;
    EXPECT_EQ(ObjectPool::FreeCount(fx), 1u);
  }

  // A source-less copy watches nothing but its target.
  Firings().clear();
  Unit* b = Stand("B2");
  // destroyWhenDead is set although there is no source, to show that a missing source is not taken
  // for a dead one.
  auto* fx = Persistent<UnitPersistentEffect>("UnitPersistentEffect", 0, 0.0f, 0.1f, {{"destroyWhenDead", true}});
  UnitEffect::Create(fx, nullptr, b);
  Step(8);
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Tick:->B2", "Tick:->B2"}));
  Engine::Object::Destroy(b->GetSceneObject());  // gone after step 9
  Step(10);
  EXPECT_EQ(Firings().size(), 2u);
  EXPECT_EQ(ObjectPool::FreeCount(fx), 1u);
}

TEST_F(TimedEffectTest, FinishedCopiesAreReusedByLaterFirings) {
  Unit* a = Stand("A");
  auto* fx = Persistent<UnitPersistentEffect>("UnitPersistentEffect", 1, 0.0f, 0.0f);
  UnitEffect::Create(fx, a, a);
  Step(2);
  ASSERT_EQ(ObjectPool::FreeCount(fx), 1u);
  // Counted after the first copy exists, so the five later firings must reuse it for the number to
  // stay the same.
  size_t objects = engine().SceneObjectCount();
  for (int i = 0; i < 5; ++i) {
    UnitEffect::Create(fx, a, a);
    Step(2);
  }
  EXPECT_EQ(Firings().size(), 6u);
  EXPECT_EQ(engine().SceneObjectCount(), objects);
  EXPECT_EQ(ObjectPool::FreeCount(fx), 1u);
  EXPECT_FALSE(fx->IsRunning());  // the template itself never runs
}

TEST_F(TimedEffectTest, ThrottleDropsOrQueuesEarlyFirings) {
  struct Case {
    bool queued;
    std::vector<std::string> texts;
    std::vector<int64_t> steps;
  } cases[] = {
      {false, {"Hit:A>T1", "Hit:A>T3"}, {0, 55}},
      {true, {"Hit:A>T1", "Hit:A>T2", "Hit:A>T3"}, {0, 50, 100}},
  };
  for (const Case& c : cases) {
    Firings().clear();
    Unit* a = Stand("A");
    Unit* t1 = Stand("T1", "ENEMY", 1);
    Unit* t2 = Stand("T2", "ENEMY", 2);
    Unit* t3 = Stand("T3", "ENEMY", 3);
    auto* fx = Throttle<UnitThrottleEffect>("UnitThrottleEffect", 1.0f, c.queued);
    // A firing that passes at once is logged at the current step, hence 0 for T1. When dropping,
    // T2 at 0.4 s is lost and T3 at 1.1 s passes at once. When queueing, T2 waits until 1.0 s, and
    // T3, arriving 0.1 s after that, waits until 2.0 s, which is step 100.
    int64_t start = Engine::Time::PhysicsStepCount();
    UnitEffect::Create(fx, a, t1);  // at 0.0 s
    StepTo(start + 20);
    UnitEffect::Create(fx, a, t2);  // at 0.4 s
    StepTo(start + 55);
    UnitEffect::Create(fx, a, t3);  // at 1.1 s
    StepTo(start + 150);
    std::vector<int64_t> steps;
    for (int64_t s : FiringSteps()) steps.push_back(s - start);
    EXPECT_EQ(FiringTexts(), c.texts) << c.queued;
    EXPECT_EQ(steps, c.steps) << c.queued;
    for (Unit* u : {a, t1, t2, t3}) u->GetSceneObject()->SetActive(false);
  }
}

TEST_F(TimedEffectTest, HeldBackFiringsGoBeforeNewerOnesWhateverTheOrderInTheStep) {
  // The firer runs before the throttle's copy in every step, so each new
  // firing arrives in a step in which the oldest held-back one is due.
  Unit* a = Stand("A");
  auto* fx = Throttle<UnitThrottleEffect>("UnitThrottleEffect", 0.1f, true);
  auto* firer = a->GetSceneObject()->AddComponent<EveryStepFirer>();
  firer->effect = fx;
  firer->source = a;
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) {
    std::string name = "T" + std::to_string(i);
    firer->targets.push_back(Stand(name, "ENEMY", 1.0f + i));
    expected.push_back("Hit:A>" + name);
  }
  int64_t start = Engine::Time::PhysicsStepCount();
  // In step 6 the firer offers T5 just as T1 falls due. Letting T5 through would put it ahead of
  // T1 to T4, so it has to join the end of the queue. The tenth unit goes at step 46, within the
  // 60 steps run.
  StepTo(start + 60);
  EXPECT_EQ(FiringTexts(), expected);
  EXPECT_EQ(StepsSince(start), (std::vector<int64_t>{1, 6, 11, 16, 21, 26, 31, 36, 41, 46}));
}

TEST_F(TimedEffectTest, FiringsBetweenStepsCountFromTheLastStepsTime) {
  // Frames of 0.03 s against steps of 0.02 s: the frame clock runs ahead of
  // the step clock, and the timed effects keep to the step clock.
  Unit* a = Stand("A");
  auto* later = Persistent<SimplePersistentEffect>("SimplePersistentEffect", 1, 0.1f, 0.0f);
  auto* throttle = Throttle<SimpleThrottleEffect>("SimpleThrottleEffect", 0.1f, true);
  engine().Tick(0.03);
  // Guards the premise: if the two clocks agreed here, the test could not tell which one the
  // effects use.
  ASSERT_GT(Engine::Time::GameTime(), Engine::Time::FixedTime());
  int64_t start = Engine::Time::PhysicsStepCount();
  SimpleEffect::Create(later, a);
  SimpleEffect::Create(throttle, a);  // fires now
  SimpleEffect::Create(throttle, a);  // held back for 0.1 s
  StepTo(start + 10);
  // One step has run, so the step clock reads 0.02 s and both waits end at 0.12 s, five steps on.
  // Counted from the frame clock's 0.03 s they would end at 0.13 s and fire a step later, at 6.
  EXPECT_EQ(StepsSince(start), (std::vector<int64_t>{0, 5, 5}));
}

TEST_F(TimedEffectTest, ThrottleKeepsOneCopyPerSourceUntilTheSourceIsGone) {
  Unit* a = Stand("A");
  Unit* b = Stand("B");
  Unit* t = Stand("T", "ENEMY", 1);
  auto* fx = Throttle<UnitThrottleEffect>("UnitThrottleEffect", 1.0f, false);
  UnitEffect::Create(fx, a, t);
  UnitEffect::Create(fx, b, t);  // another source: its own timer
  UnitEffect::Create(fx, nullptr, t);
  Step(20);
  UnitEffect::Create(fx, a, t);  // too early for A
  Step(30);
  // 20 and 30 steps make exactly 1 s, so a firing passes as soon as the full interval is over.
  UnitEffect::Create(fx, b, t);  // 1 s after B's first
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Hit:A>T", "Hit:B>T", "Hit:->T", "Hit:B>T"}));
  // One each for A, B and no source; the repeated firings found the copy already there and added
  // none.
  EXPECT_EQ(fx->instances.size(), 3u);

  Engine::Object::Destroy(a->GetSceneObject());
  Step(2);
  EXPECT_EQ(fx->instances.size(), 2u);
  EXPECT_EQ(fx->instances.count(0), 1u);  // the source-less copy is never retired
  EXPECT_EQ(ObjectPool::FreeCount(fx), 1u);
}

TEST_F(TimedEffectTest, HeldBackFiringsCatchUpWithinAStep) {
  Unit* a = Stand("A");
  auto* fx = Throttle<SimpleThrottleEffect>("SimpleThrottleEffect", 0.005f, true);
  for (int i = 0; i < 5; ++i) SimpleEffect::Create(fx, a);  // one now, four held back
  EXPECT_EQ(Firings().size(), 1u);
  Step();  // 0.02 s: four intervals of 0.005 s fit
  EXPECT_EQ(FiringSteps(), (std::vector<int64_t>{0, 1, 1, 1, 1}));

  auto* slow = Throttle<SimpleThrottleEffect>("SimpleThrottleEffect", 0.03f, true);
  // The first throttle has let all five of its firings through by now, so nothing more from it can
  // reach the log.
  Firings().clear();
  for (int i = 0; i < 3; ++i) SimpleEffect::Create(slow, a);
  int64_t start = Engine::Time::PhysicsStepCount();
  Step(6);
  std::vector<int64_t> steps;
  for (int64_t s : FiringSteps()) steps.push_back(s - start);
  // Each at the first step at least 0.03 s after the one before.
  EXPECT_EQ(steps, (std::vector<int64_t>{0, 2, 4}));
}

}  // namespace
}  // namespace Varnok::Testing::Fx
