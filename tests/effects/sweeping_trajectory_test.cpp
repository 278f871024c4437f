// The beam and the two sweeping trajectories: repeated hits at shrinking
// intervals, a line swept out and back, and an orbit around the source.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/laser_trajectory.h"
#include "effects/orbital_trajectory.h"
#include "effects/projectile.h"
#include "tests/effects/effect_fixture.h"
#include "util/object_pool.h"

namespace Varnok::Testing {
namespace {

using Combat::Team;
using Combat::Unit;
using Combat::Effects::Projectile;
using Combat::Trajectories::LaserTrajectory;
using Engine::Vector3;

// Flies trajectories that can hit more than once against standing units and checks who is hit and
// in which step. A test builds an inactive projectile template with Shot, launches a copy with
// Create and advances the simulation with Step; probes record their firings in the log behind
// Firings(), which Hits, Steps and Gaps read back. That log is shared, so a loop over cases clears
// it first and deactivates its units at the end. Expected step numbers rest on physics steps of
// 0.02 s.
class SweepTest : public EffectTest {
 protected:
  // A projectile "Shot" with the trajectory; its hits go to the probe
  // "Hit" and the sweeps' own location effect to the probe "Mark". The
  // sweeps look for living enemies.
  Projectile* Shot(json trajectory) {
    std::string kind = trajectory["type"];
    trajectory["enabled"] = false;
    if (kind != "LaserTrajectory") {
      trajectory["targetFilter"] = {{"ref", "Enemies"}};
      trajectory["effect"] = {{"ref", "Mark"}};
    }
    json j = {{"name", "Shot"},
              {"active", false},
              {"components",
               {{{"type", "Projectile"}, {"trajectory", {{"ref", ""}, {"type", kind}}}, {"effect", {{"ref", "Hit"}}}},
                trajectory}},
              {"children", {Probe("Hit"), Probe("Mark", "PointProbe"), TeamFilter("Enemies", "ENEMY")}}};
    return Template<Projectile>(j);
  }
  // Names of the units hit, in order.
  static std::vector<std::string> Hits() {
    std::vector<std::string> out;
    for (const Firing& f : Firings())
      if (f.effect == "Hit") out.push_back(f.target);
    return out;
  }
  static std::vector<long long> Steps(const std::string& effect) {
    std::vector<long long> out;
    for (const Firing& f : Firings())
      if (f.effect == effect) out.push_back(f.step);
    return out;
  }
  // Differences between neighbours, so n steps give n - 1 gaps. Starting at 1 leaves an empty or
  // one-entry list without gaps and avoids size() - 1, which would wrap on an empty list.
  static std::vector<long long> Gaps(const std::vector<long long>& steps) {
    std::vector<long long> out;
    for (size_t i = 1; i < steps.size(); ++i) out.push_back(steps[i] - steps[i - 1]);
    return out;
  }
};

TEST_F(SweepTest, LaserHitsAtIntervalsHalvingDownToTheFloor) {
  Unit* source = Target("Source", "ALLY", 0);
  Unit* target = Target("Target", "ENEMY", 3);
  HealthOf(target).invincible = true;
  Shot({{"type", "LaserTrajectory"}, {"maxDistance", 10}, {"damageInterval", 1}, {"dampingFactor", 0.5}})
      ->Create(source, target);
  auto* beam = Active("Shot")[0]->GetComponent<LaserTrajectory>();
  std::vector<float> waits;  // the wait set at each hit
  long long first = 0;
  // The expected gaps put the hits at steps 1, 51, 76, 89, 96, 100, 103 and 106. A ninth would
  // come at step 109, so 107 steps hold exactly eight.
  for (int i = 0; i < 107; ++i) {
    size_t before = Firings().size();
    Step();
    // Read in the same step as the hit, before a later step counts the new wait down.
    if (Firings().size() > before) waits.push_back(beam->remainingTime);
    if (i == 0) first = static_cast<long long>(Firings().size());
  }
  EXPECT_EQ(first, 1);  // the first hit comes in the first step
  // Half of 0.0625 is 0.03125, below the floor of 0.05, so the wait stays at 0.05 from the sixth
  // hit on.
  EXPECT_EQ(waits, (std::vector<float>{1, 0.5f, 0.25f, 0.125f, 0.0625f, 0.05f, 0.05f, 0.05f}));
  // Whole steps: 50, 25, then 0.25 s and 0.125 s end a step late, 0.05 s takes 3.
  EXPECT_EQ(Gaps(Steps("Hit")), (std::vector<long long>{50, 25, 13, 7, 4, 3, 3}));
  EXPECT_EQ(Active("Shot")[0]->GetTransform().GetPosition(), Pos(target));  // the beam's end
}

TEST_F(SweepTest, LaserStopsWithoutAnotherHit) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything; they reach
    // the units through their arguments.
    void (*act)(Unit* source, Unit* target);
  } cases[] = {
      {"target dies", [](Unit*, Unit* t) { HealthOf(t).SetLife(0); }},
      {"target changes team", [](Unit*, Unit* t) { t->SetTeam(Team::ALLY); }},
      {"target walks out of reach", [](Unit*, Unit* t) { t->GetTransform().SetPosition({10, 0, 0}); }},
      {"source destroyed", [](Unit* s, Unit*) { Engine::Object::Destroy(s->GetSceneObject()); }},
  };
  for (const Case& c : cases) {
    Firings().clear();
    Unit* source = Target("Source", "ALLY", 0);
    Unit* target = Target("Target", "ENEMY", 3);
    // A damping factor of 1 keeps the interval at 0.1 s, or 5 steps: hits at steps 1 and 6, the
    // next due at step 11.
    Projectile* shot = Shot({{"type", "LaserTrajectory"}, {"maxDistance", 10}, {"damageInterval", 0.1}, {"dampingFactor", 1}});
    shot->Create(source, target);
    Step(6);
    ASSERT_EQ(Firings().size(), 2u) << c.what;  // steps 1 and 6
    // One case destroys the source, after which the raw pointer must not be used. The Ref yields
    // null then, and the cleanup skips the unit.
    Engine::Ref<Unit> alive = source;
    c.act(source, target);
    Step(2);
    EXPECT_TRUE(Active("Shot").empty()) << c.what;
    EXPECT_EQ(ObjectPool::FreeCount(shot), 1u) << c.what;
    // Runs on to step 18, past steps 11 and 16 where a beam still alive would have hit again.
    Step(10);
    EXPECT_EQ(Firings().size(), 2u) << c.what;
    if (Unit* s = alive.Get()) s->GetSceneObject()->SetActive(false);
    target->GetSceneObject()->SetActive(false);
  }
}

// The limit counts per leg: with 2, the way out takes A and B and passes C, and the way back
// starts afresh with C and B and passes A. A limit of 0 lets each leg hit all three.
TEST_F(SweepTest, BoomerangHitsEachUnitOnceALegUpToMaxTargets) {
  struct Case {
    int maxTargets;
    std::vector<std::string> hits;
  } cases[] = {{0, {"A", "B", "C", "C", "B", "A"}}, {2, {"A", "B", "C", "B"}}};
  for (const Case& c : cases) {
    Firings().clear();
    Unit* source = Target("Source", "ALLY", 0);
    Unit* a = Target("A", "ENEMY", 2);
    Unit* b = Target("B", "ENEMY", 4);
    Unit* cu = Target("C", "ENEMY", 6);
    Shot({{"type", "LinearTrajectory"},
          {"maxDistance", 7},
          {"duration", 2},
          {"effectRange", 0.5},
          {"maxTargets", c.maxTargets},
          {"startFromSource", true},
          {"boomerang", true}})
        ->Create(source, a);
    Step(120);
    EXPECT_EQ(Hits(), c.hits) << c.maxTargets;
    EXPECT_TRUE(Active("Shot").empty()) << c.maxTargets;
    for (Unit* u : {source, a, b, cu}) u->GetSceneObject()->SetActive(false);
  }
}

TEST_F(SweepTest, LinearShotWithoutSourceStartSweepsOnFromTheTarget) {
  Unit* source = Target("Source", "ALLY", 0);
  // Stands between the source and the sweep's start at distance 3, so its absence from the hits
  // shows that the sweep does not begin at the source.
  Unit* near = Target("Near", "ENEMY", 1);
  Unit* aimed = Target("Aimed", "ENEMY", 3);
  Target("Behind", "ENEMY", 5);
  Target("Friend", "ALLY", 6);
  Shot({{"type", "LinearTrajectory"}, {"maxDistance", 4}, {"duration", 1}, {"effectRange", 0.5}})->Create(source, aimed);
  Step(60);
  // From the target's distance (3) out to 3 + 4; allies pass the filter never.
  EXPECT_EQ(Hits(), (std::vector<std::string>{"Aimed", "Behind"}));
  (void)near;
}

TEST_F(SweepTest, OrbitStartsAwayFromTheTargetAndSearchesEveryArcOfEffectRange) {
  Unit* source = Target("Source", "ALLY", 0);
  Unit* aimed = Target("Aimed", "ENEMY", 2);
  // Also 2 units from the source, a quarter turn after the start at x = -2, while the aimed unit
  // is half a turn away. That fixes the order of the hits.
  Unit* onOrbit = Target("OnOrbit", "ENEMY", 0, 2);
  HealthOf(aimed).invincible = true;
  Shot({{"type", "OrbitalTrajectory"}, {"angularSpeed", 90}, {"duration", 8}, {"effectRange", 1}})
      ->Create(source, aimed);
  auto* orbit = Active("Shot")[0]->GetComponent<Combat::Trajectories::OrbitalTrajectory>();
  // Effect range over orbital speed: the radius is the aimed unit's distance, 2, and 90 degrees a
  // second is 1.571 rad/s, so the copy covers 3.14 units a second and 1 unit in 0.318 s.
  EXPECT_NEAR(orbit->interval, 1.0 / (2 * 90 * M_PI / 180), 1e-5);  // 0.318 s
  Step();
  EXPECT_LT(Vector3::Distance(orbit->GetTransform().GetPosition(), {-2, 0, 0}), 1e-5f);  // the far side
  Step(400);
  std::vector<long long> marks = Steps("Mark");
  // The expected gaps below are sized from the actual ones, so with fewer than two marks that
  // comparison would hold without checking anything.
  ASSERT_GE(marks.size(), 2u);
  std::vector<long long> gaps = Gaps(marks);
  EXPECT_EQ(gaps, std::vector<long long>(gaps.size(), 16));  // 0.318 s is 16 steps
  EXPECT_EQ(marks.size(), 25u);  // 8 s: steps 1, 17, ..., 385
  // Two full turns pass both units twice; each is hit once.
  EXPECT_EQ(Hits(), (std::vector<std::string>{"OnOrbit", "Aimed"}));
  EXPECT_TRUE(Active("Shot").empty());
  (void)onOrbit;
}

}  // namespace
}  // namespace Varnok::Testing
