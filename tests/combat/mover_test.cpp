// Movement along paths and towards tracked targets.
#include <gtest/gtest.h>

#include "combat/mover.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::Components::Mover;
using Engine::Vector2;
using Engine::Vector3;

class MoverTest : public CombatTest {
 protected:
  // A walker without a melee, on a path.
  Unit* Walker(const std::string& name, Vector3 at, const json& path, int next = 0, const std::string& plane = "GROUND") {
    json j = Fighter(name, "ENEMY", at.x, at.z);
    Drop(j, "Melee");
    Comp(j, "Mover")["wayPoints"] = path;
    Comp(j, "Mover")["nextWayPoint"] = next;
    Comp(j, "Mover")["plane"] = plane;
    return SpawnUnit(j);
  }
  // The animation the actor will hand to its model next (requested ones).
  static std::string Requested(Unit* u) { return u->GetActor()->GetCurrentAnimation().action; }
};

TEST_F(MoverTest, StepsAtMoveSpeedAndLandsOnWaypoints) {
  Unit* u = Walker("W", {0, 0, 0}, {{0.03, 0}, {1, 0}});
  Step();
  EXPECT_FLOAT_EQ(Pos(u).x, 0.03f);  // 0.04 allowed: lands exactly
  EXPECT_EQ(MoverOf(u).nextWayPoint, 0);
  Step();
  EXPECT_EQ(MoverOf(u).nextWayPoint, 1);  // advances on the next step, and walks on
  EXPECT_NEAR(Pos(u).x, 0.07f, 1e-6);
  EXPECT_TRUE(MoverOf(u).IsMoving());
  EXPECT_EQ(Requested(u), "walk");
}

TEST_F(MoverTest, FinishedIsRaisedOnceWhenThePathIsUsedUp) {
  Unit* u = Walker("W", {0, 0, 0}, {{0.04, 0}, {0.08, 0}, {0.12, 0}});
  int finished = 0;
  MoverOf(u).FinishedEvent.Add(Engine::Delegate<Unit*>::Lambda([&](Unit* x) { finished += x == u; }));
  Step(3);  // reaches the last point
  EXPECT_FLOAT_EQ(Pos(u).x, 0.12f);
  Step();   // index leaves the path
  EXPECT_EQ(MoverOf(u).nextWayPoint, 3);
  EXPECT_EQ(finished, 0);
  Step();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(MoverOf(u).IsMoving());
  EXPECT_EQ(Requested(u), "idle");
  Step(10);
  EXPECT_EQ(finished, 1);
  // A new path and a walk: finishing again is announced again.
  MoverOf(u).wayPoints = {{0.12f, 0.04f}};
  MoverOf(u).nextWayPoint = 0;
  Step(3);
  EXPECT_EQ(finished, 2);
}

TEST_F(MoverTest, InverseWalksThePathBackwards) {
  Unit* u = Walker("W", {3, 0, 0}, {{1, 0}, {2, 0}, {3, 0}}, 2);
  MoverOf(u).inverse = true;
  std::vector<int> order;
  int last = -1;
  for (int i = 0; i < 100; ++i) {
    Step();
    if (MoverOf(u).nextWayPoint != last) order.push_back(last = MoverOf(u).nextWayPoint);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 0, -1}));
  EXPECT_NEAR(Pos(u).x, 1, 1e-4);
}

TEST_F(MoverTest, WaypointHeightFollowsThePlane) {
  struct Case {
    const char* plane;
    float height;
  } cases[] = {{"GROUND", 0}, {"WATER", 0}, {"AIR", 1.25f}};
  for (const Case& c : cases) {
    Unit* u = Walker(c.plane, {0, 0, 0}, {{0.5, 0}}, 0, c.plane);
    EXPECT_EQ(MoverOf(u).GetWayPoint(7), Vector3(0.5f, c.height, 0));  // clamped index
    RunFor(1);
    EXPECT_NEAR(Pos(u).y, c.height, 1e-5) << c.plane;
    EXPECT_NEAR(Pos(u).x, 0.5f, 1e-5) << c.plane;
  }
}

TEST_F(MoverTest, TrackingSamplesTheTargetEveryInterval) {
  Unit* chaser = Walker("Chaser", {0, 0, 0}, json::array());
  Unit* runner = Walker("Runner", {10, 0, 0}, {{10, 40}});
  MoverOf(chaser).target = &runner->GetTransform();
  MoverOf(chaser).targetOffset = {0, 0.3f};
  MoverOf(chaser).trackInterval = 0.5f;
  Step();  // samples at once: aims at (10, 0, 0) while the runner heads off in z
  Vector3 aim = MoverOf(chaser).GetTargetPosition(false);
  EXPECT_FLOAT_EQ(aim.z, 0);
  Step(20);  // 0.42 s: still the old sample
  EXPECT_FLOAT_EQ(MoverOf(chaser).GetTargetPosition(false).z, 0);
  Step(4);   // 0.48 s after the first sample
  EXPECT_FLOAT_EQ(MoverOf(chaser).GetTargetPosition(false).z, 0);
  Step();    // 0.5 s after it: sampled anew, before the runner's step
  EXPECT_NEAR(MoverOf(chaser).GetTargetPosition(false).z, Pos(runner).z - 0.04f, 1e-4);
}

TEST_F(MoverTest, FightersOnTheSameXTakeOppositeSides) {
  Unit* a = Walker("A", {5, 0, 0}, json::array());
  Unit* b = Walker("B", {5, 0, 1}, json::array());
  MoverOf(a).target = &b->GetTransform();
  MoverOf(b).target = &a->GetTransform();
  MoverOf(a).targetOffset = MoverOf(b).targetOffset = {1, 0.3f};
  float ga = MoverOf(a).GetTargetPosition(true).x;
  float gb = MoverOf(b).GetTargetPosition(true).x;
  bool aFirst = a->GetTransform().GetInstanceID() < b->GetTransform().GetInstanceID();
  EXPECT_FLOAT_EQ(ga, aFirst ? 4 : 6);  // a sits on -x of b when its node id is lower
  EXPECT_FLOAT_EQ(gb, aFirst ? 6 : 4);
}

TEST_F(MoverTest, HeldUnitStandsStill) {
  Unit* u = Walker("W", {0, 0, 0}, {{5, 0}});
  Step(5);
  ASSERT_TRUE(MoverOf(u).IsMoving());
  MoverOf(u).target = &u->GetTransform();
  Vector3 at = Pos(u);
  Step(5);
  EXPECT_EQ(Pos(u), at);
  EXPECT_FALSE(MoverOf(u).IsMoving());
  EXPECT_EQ(Requested(u), "idle");
}

TEST_F(MoverTest, BlockingAnimationStopsTheWalkUntilItEnds) {
  Unit* u = Walker("W", {0, 0, 0}, {{5, 0}});
  Step(5);
  Combat::AnimationParam cast{"cast", false, 0.1f, 0.2f};
  int events = 0;
  u->GetActor()->BlockingPlay(cast, Combat::Components::AnimationCallback::Lambda(
                                        [&](Engine::Ref<Engine::Object>, Combat::AnimationEventType) { ++events; }),
                              nullptr);
  Vector3 at = Pos(u);
  Step(5);
  EXPECT_EQ(Pos(u), at);
  EXPECT_EQ(Requested(u), "cast");  // the mover leaves the animation alone
  Step(6);                          // completed at 0.2 s; walking again after
  EXPECT_EQ(events, 2);
  EXPECT_GT(Pos(u).x, at.x);
  EXPECT_EQ(Requested(u), "walk");
}

TEST_F(MoverTest, StoreAndRestoreWayPoints) {
  Unit* u = Walker("W", {0, 0, 0}, {{1, 0}, {2, 0}}, 1);
  Mover& m = MoverOf(u);
  m.StoreWayPoints();
  m.wayPoints = {{0, 5}};
  m.nextWayPoint = 0;
  EXPECT_EQ(m.GetOriginNextWayPoint(), 1);
  EXPECT_EQ(m.GetOriginWayPoints().size(), 2u);
  m.RestoreWayPoints();
  EXPECT_FALSE(m.IsUsingOriginWayPoints());
  EXPECT_EQ(m.wayPoints.size(), 2u);
  EXPECT_EQ(m.nextWayPoint, 1);
  EXPECT_EQ(m.GetOriginWayPoints().size(), 2u);  // the current ones once restored
}

}  // namespace
}  // namespace Varnok::Testing
