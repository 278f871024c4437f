// Projectiles and the trajectories that fly to a target: launching, landing,
// misses, the per-source limit, aiming ahead of walking units, and the
// straight, parabolic, gravitational and missile flights.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/gravitational_trajectory.h"
#include "effects/missile_trajectory.h"
#include "effects/parabolic_trajectory.h"
#include "effects/projectile.h"
#include "effects/straight_trajectory.h"
#include "engine/render/camera.h"
#include "tests/effects/effect_fixture.h"
#include "util/object_pool.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::Effects::Projectile;
using Combat::Trajectories::MissileTrajectory;
using Combat::Trajectories::ParabolicTrajectory;
using Combat::Trajectories::Trajectory;
using Engine::Vector3;

class ProjectileTest : public EffectTest {
 protected:
  // A projectile template named "Shot" flying with `trajectory`: its effect
  // is the child named by effectRef ("Hit", a unit probe, or "Blast", a
  // location probe) and its miss effect the location probe "Miss".
  Projectile* Shot(json trajectory, int maxInstances = 0, const std::string& effectRef = "Hit") {
    std::string kind = trajectory["type"];
    trajectory["enabled"] = false;
    json j = {{"name", "Shot"},
              {"active", false},
              {"components",
               {{{"type", "Projectile"},
                 {"trajectory", {{"ref", ""}, {"type", kind}}},
                 {"maxInstances", maxInstances},
                 {"effect", {{"ref", effectRef}}},
                 {"missEffect", {{"ref", "Miss"}}}},
                trajectory}},
              {"children", {Probe("Hit"), Probe("Blast", "PointProbe"), Probe("Miss", "PointProbe")}}};
    return Template<Projectile>(j);
  }
  static json Straight(float speed) { return {{"type", "StraightTrajectory"}, {"speed", speed}}; }
  // The one copy in flight.
  static Engine::SceneObject* InFlight() {
    auto active = Active("Shot");
    return active.size() == 1 ? active[0] : nullptr;
  }
};

TEST_F(ProjectileTest, StraightShotHitsItsTargetThenReturnsToThePool) {
  Unit* source = Target("Source", "ALLY", 0);
  Unit* target = Target("Target", "ENEMY", 5.1f);
  Projectile* shot = Shot(Straight(10));
  shot->Create(nullptr, target);  // no source, no shot
  EXPECT_TRUE(Active("Shot").empty());
  shot->Create(source, target);
  Engine::SceneObject* copy = InFlight();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTransform().GetPosition(), Pos(source));

  int steps = StepUntil([] { return !Firings().empty(); });
  EXPECT_EQ(steps, 26);  // 5.1 units at 0.2 a step
  EXPECT_EQ(FiringNames(), std::vector<std::string>{"Hit:Source>Target"});
  EXPECT_TRUE(Active("Shot").empty());
  EXPECT_EQ(ObjectPool::FreeCount(shot), 1u);

  shot->Create(source, target);  // the parked copy flies again
  EXPECT_EQ(InFlight(), copy);
  EXPECT_EQ(copy->GetTransform().GetPosition(), Pos(source));
}

TEST_F(ProjectileTest, StraightShotWhoseTargetDiesLandsWhereItWasLastSeen) {
  struct Case {
    const char* effect;
    std::string fired;
  } cases[] = {{"Blast", "Blast:Source>-"}, {"Hit", "Miss:Source>-"}};
  for (const Case& c : cases) {
    Firings().clear();
    Unit* source = Target("Source", "ALLY", 0);
    Unit* target = Target("Target", "ENEMY", 5.1f);
    Shot(Straight(10), 0, c.effect)->Create(source, target);
    Step(5);
    target->GetTransform().SetPosition({3, 0, 1});
    Step();  // the shot sees it there
    HealthOf(target).SetLife(0);
    target->GetTransform().SetPosition({8, 0, 0});  // a corpse no longer steers it
    StepUntil([] { return !Firings().empty(); });
    ASSERT_EQ(FiringNames(), std::vector<std::string>{c.fired}) << c.effect;
    EXPECT_LT(Vector3::Distance(Firings()[0].at, {3, 0, 1}), 1e-4f) << c.effect;
    source->GetSceneObject()->SetActive(false);
    target->GetSceneObject()->SetActive(false);
  }
}

TEST_F(ProjectileTest, ParabolicShotsSolveHeightAndSpeedLaunches) {
  struct Case {
    const char* what;
    json config;
    Vector3 delta;
    bool solved;
    float time;  // from the projectile equations, not from the code
  } cases[] = {
      // Up to 2 above the launch and down again: twice sqrt(2 h / g).
      {"apex 2, steep", {{"height", 2}, {"bigAngle", true}}, {4, 0, 0}, true, 2 * std::sqrt(0.4f)},
      {"apex 2, target 3 up", {{"height", 2}, {"bigAngle", true}}, {4, 3, 0}, false, 0},
      // The low root for a target below the launch point is already past.
      {"apex 2, low, target 1 down", {{"height", 2}}, {4, -1, 0}, true, (std::sqrt(40.0f) - std::sqrt(60.0f)) / 10},
      // Range 4 at speed 10: sin 2a = 0.4, flight 4 / (10 cos a).
      {"speed 10, flat", {{"speed", 10}}, {0, 0, 4}, true, 0.408621f},
      {"speed 10, steep", {{"speed", 10}, {"bigAngle", true}}, {0, 0, 4}, true, 1.957813f},
      {"speed 5, out of reach", {{"speed", 5}}, {4, 0, 0}, false, 0},
      {"straight up", {{"speed", 10}}, {0, 3, 0}, false, 0},
  };
  for (const Case& c : cases) {
    json j = {{"name", "Shell"}, {"components", {{{"type", "ParabolicTrajectory"}, {"gravity", 10}}}}};
    j["components"][0].update(c.config);
    auto* t = Spawn(j.dump())->GetComponent<ParabolicTrajectory>();
    Vector3 v;
    float time = 0;
    ASSERT_EQ(t->Solve({1, 0, 1}, Vector3(1, 0, 1) + c.delta, v, time), c.solved) << c.what;
    if (!c.solved) continue;
    EXPECT_NEAR(time, c.time, 1e-4) << c.what;
    // Where the velocity takes it under gravity after that time.
    Vector3 landing = v * time + Vector3(0, -5.0f * time * time, 0);
    EXPECT_LT(Vector3::Distance(landing, c.delta), 1e-3f) << c.what;
  }
}

TEST_F(ProjectileTest, ParabolicShellLandsAfterItsFlightTimeOrNotAtAll) {
  Unit* source = Target("Source", "ALLY", 0);
  json shell = {{"type", "ParabolicTrajectory"}, {"gravity", 10}, {"height", 2}, {"bigAngle", true}};
  Projectile* shot = Shot(shell);
  shot->Create(source, Vector3{4, 0, 0});
  float apex = 0;
  int steps = StepUntil([&] {
    if (Engine::SceneObject* c = InFlight()) apex = std::fmax(apex, c->GetTransform().GetPosition().y);
    return !Firings().empty();
  });
  EXPECT_EQ(steps, 64);  // 1.265 s
  EXPECT_NEAR(apex, 2.0f, 0.1f);  // stepped in 0.02 s, the top overshoots by about v dt / 2
  ASSERT_EQ(FiringNames(), std::vector<std::string>{"Miss:Source>-"});
  EXPECT_LT(Vector3::Distance(Firings()[0].at, {4, 0, 0}), 1e-5f);

  // Out of reach: the copy is back in the pool at once, nothing lands.
  Firings().clear();
  shot->Create(source, Vector3{4, 3, 0});
  EXPECT_TRUE(Active("Shot").empty());
  EXPECT_EQ(ObjectPool::FreeCount(shot), 1u);
  Step(100);
  EXPECT_TRUE(Firings().empty());

  // The low solution at a point on the same level takes no time: the shell
  // still lands, on its first step.
  shell["bigAngle"] = false;
  Shot(shell)->Create(source, Vector3{4, 0, 0});
  EXPECT_EQ(StepUntil([] { return !Firings().empty(); }), 1);
  ASSERT_EQ(FiringNames(), std::vector<std::string>{"Miss:Source>-"});
  EXPECT_LT(Vector3::Distance(Firings()[0].at, {4, 0, 0}), 1e-5f);
}

TEST_F(ProjectileTest, MaxInstancesLimitsTheCopiesInFlightPerSource) {
  Unit* a = Target("A", "ALLY", 0);
  Unit* b = Target("B", "ALLY", 0, 2);
  Unit* target = Target("Target", "ENEMY", 5.1f);
  Projectile* shot = Shot(Straight(10), 1);
  shot->Create(a, target);
  shot->Create(a, target);  // refused: A has one in flight
  shot->Create(b, target);  // B has its own allowance
  EXPECT_EQ(Active("Shot").size(), 2u);
  EXPECT_EQ(shot->GetInstanceCount(a->GetInstanceID()), 1);
  StepUntil([] { return Firings().size() == 2; });
  EXPECT_EQ(FiringNames(), (std::vector<std::string>{"Hit:A>Target", "Hit:B>Target"}));
  EXPECT_EQ(shot->GetInstanceCount(a->GetInstanceID()), 0);
  shot->Create(a, target);  // landed: A may shoot again
  EXPECT_EQ(Active("Shot").size(), 1u);

  // A source destroyed in flight does not keep its count.
  int32_t id = a->GetInstanceID();
  Engine::Object::Destroy(a->GetSceneObject());
  StepUntil([] { return Active("Shot").empty(); });
  EXPECT_EQ(shot->GetInstanceCount(id), 0);
  EXPECT_EQ(Firings().back().source, "-");
}

TEST_F(ProjectileTest, PredictionAimsAheadOfAWalkerWithinFiveUnits) {
  // A walker at x = 2 heading for waypoint 2 of a path with one waypoint per unit.
  json path = json::array();
  for (int i = 0; i <= 20; ++i) path.push_back({i, 0});
  struct Case {
    const char* what;
    float prediction;
    bool follows;  // its mover follows a moving object
    bool hasMover;
    bool predicted;
    Vector3 expect;
  } cases[] = {
      {"two speeds ahead", 1.0f, false, true, true, {4, 0, 0}},
      {"half a waypoint is none", 0.25f, false, true, true, {2, 0, 0}},
      {"beyond the end of the path", 20.0f, false, true, false, {}},
      {"six units ahead", 3.0f, false, true, false, {}},
      {"following another unit", 1.0f, true, true, false, {}},
      {"no mover", 1.0f, false, false, false, {}},
  };
  for (const Case& c : cases) {
    json tj = Fighter("Walker", "ENEMY", 2);
    Comp(tj, "Melee")["findInterval"] = 0;
    Comp(tj, "Mover")["wayPoints"] = path;
    Comp(tj, "Mover")["nextWayPoint"] = 2;
    if (!c.hasMover) Drop(tj, "Mover");
    Unit* walker = SpawnUnit(tj);
    if (c.follows) MoverOf(walker).target = &Target("Other", "ALLY", 9)->GetTransform();
    json trj = {{"name", "Aim"}, {"components", {{{"type", "StraightTrajectory"}, {"prediction", c.prediction}}}}};
    auto* t = Spawn(trj.dump())->GetComponent<Trajectory>();
    t->targetUnit = walker;
    t->targetLocation = {-7, -7, -7};
    EXPECT_EQ(t->PredictTargetLocation(), c.predicted) << c.what;
    EXPECT_EQ(t->targetLocation, c.predicted ? c.expect : Vector3(-7, -7, -7)) << c.what;
    walker->GetSceneObject()->SetActive(false);
  }
}

TEST_F(ProjectileTest, MissileFliesInArcOutOrStraightWhenItStartsInsideTheCircle) {
  using Stage = MissileTrajectory::Stage;
  struct Case {
    float radius;
    float towards;  // the target's x
    std::vector<Stage> stages;
    bool leavesTheLine;
  } cases[] = {
      {1.0f, 10, {Stage::LineIn, Stage::Arc, Stage::LineOut}, true},
      {1.0f, -10, {Stage::LineIn, Stage::Arc, Stage::LineOut}, true},  // the circle on the target's side
      {5.0f, 10, {Stage::LineOut}, false},
  };
  for (const Case& c : cases) {
    Firings().clear();
    Unit* source = Target("Source", "ALLY", 0);
    json missile = {{"type", "MissileTrajectory"},
                    {"speed", 5},
                    {"circleRadius", c.radius},
                    {"circleOffsetMin", {3, 2}},
                    {"circleOffsetMax", {3, 2}}};
    Shot(missile)->Create(source, Vector3{c.towards, 0, 0});
    auto* flight = InFlight()->GetComponent<MissileTrajectory>();
    std::vector<Stage> stages;
    float highest = 0, behind = 0;
    int steps = StepUntil([&] {
      if (stages.empty() || stages.back() != flight->stage) stages.push_back(flight->stage);
      Vector3 p = flight->GetTransform().GetPosition();
      highest = std::fmax(highest, p.y);
      behind = std::fmax(behind, -p.x * c.towards / 10);
      return !Firings().empty();
    });
    EXPECT_EQ(stages, c.stages) << c.radius;
    EXPECT_EQ(highest > 1.0f, c.leavesTheLine) << c.radius;
    EXPECT_LT(behind, 1e-4f) << c.towards;  // never behind its launcher
    if (!c.leavesTheLine) {
      EXPECT_EQ(steps, 100) << c.radius;  // 10 units at 5 a second
    }
    ASSERT_EQ(FiringNames(), std::vector<std::string>{"Miss:Source>-"});
    EXPECT_LT(Vector3::Distance(Firings()[0].at, {c.towards, 0, 0}), 1e-5f);
    source->GetSceneObject()->SetActive(false);
  }
}

TEST_F(ProjectileTest, GravitationalSeekerLeavesAlongItsPitchAndArrivesOnTime) {
  struct Case {
    float pitch;
    Vector3 launch;  // the first step's direction
  } cases[] = {{0, {0, 1, 0}}, {90, {1, 0, 0}}};
  for (const Case& c : cases) {
    Firings().clear();
    Unit* source = Target("Source", "ALLY", 0);
    Unit* target = Target("Target", "ENEMY", 6);
    MoverOf(target).wayPoints = {{6, 4}};  // it walks away while the seeker flies
    json seeker = {{"type", "GravitationalTrajectory"}, {"pitchDegree", c.pitch}, {"travelTime", 1},
                   {"initialSpeed", 8}, {"gConstant", 1}};
    Shot(seeker)->Create(source, target);
    Engine::SceneObject* copy = InFlight();
    Step();
    Vector3 first = copy->GetTransform().GetPosition().Normalized();
    EXPECT_LT(Vector3::Distance(first, c.launch), 1e-5f) << c.pitch;
    int steps = 1 + StepUntil([] { return !Firings().empty(); });
    EXPECT_EQ(steps, 50) << c.pitch;
    ASSERT_EQ(FiringNames(), std::vector<std::string>{"Hit:Source>Target"});
    EXPECT_GT(Firings()[0].at.z, 1.5f);  // hit where the walker had got to
    source->GetSceneObject()->SetActive(false);
    target->GetSceneObject()->SetActive(false);
  }
}

TEST_F(ProjectileTest, LockedRotationTurnsTheRightAxisAlongTheFlightSeenFromTheCamera) {
  struct Case {
    const char* what;
    const char* tag;
    Vector3 cameraEuler;
    Vector3 flight;
    Vector3 right;
  } cases[] = {
      {"no main camera: along the flight", "Untagged", {45, 0, 0}, {0, 0, 1}, {0, 0, 1}},
      {"looking down at 45 degrees", "MainCamera", {45, 0, 0}, {0, 0, 1}, {0, 0.7071068f, 0.7071068f}},
      {"looking straight down", "MainCamera", {90, 0, 0}, {1, 0, 1}, {0.7071068f, 0, 0.7071068f}},
      {"flying into the view", "MainCamera", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},  // nothing left: no turn
  };
  for (const Case& c : cases) {
    json cam = {{"name", "Cam"}, {"tag", c.tag}, {"transform", {{"rotation", {{"euler", {c.cameraEuler.x, c.cameraEuler.y, c.cameraEuler.z}}}}}},
                {"components", {{{"type", "Camera"}}}}};
    Engine::SceneObject* camera = Spawn(cam.dump());
    Unit* source = Target("Source", "ALLY", 0);
    json straight = Straight(1);
    straight["lockRotation"] = true;
    Shot(straight)->Create(source, Vector3{c.flight.x * 10, c.flight.y * 10, c.flight.z * 10});
    Engine::SceneObject* copy = InFlight();
    Step();
    EXPECT_LT(Vector3::Distance(copy->GetTransform().Right(), c.right), 1e-5f) << c.what;
    camera->SetActive(false);
    source->GetSceneObject()->SetActive(false);
    copy->SetActive(false);
  }
}

}  // namespace
}  // namespace Varnok::Testing
