// ForceMove: the pull toward the source, the target's path and its fights.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "effects/force_move.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {
namespace {

using Combat::Unit;
using Combat::Effects::ForceMove;
using Combat::Effects::UnitEffect;
using Engine::Vector2;
using Engine::Vector3;

// Pulls units toward a source at the origin and checks where they are, whether their fights end
// and which path they walk afterwards. Steps are 0.02 s, so a pull of one second takes 50 of them.
// FreeCount is asked with the template and tells whether its copy is still at work or back in the
// pool.
class ForceMoveTest : public FxWorld {
 protected:
  ForceMove* Pull(float duration, bool restoreWayPoints) {
    return Template<ForceMove>(
        {{"name", "Pull"},
         {"components", {{{"type", "ForceMove"}, {"duration", duration}, {"restoreWayPoints", restoreWayPoints}}}}});
  }
};

TEST_F(ForceMoveTest, PullsLinearlyToHalfAUnitFromTheSource) {
  Unit* source = Stand("Source");
  Unit* target = Stand("Target", "ENEMY", 5);
  ForceMove* pull = Pull(1.0f, false);
  UnitEffect::Create(pull, source, target);
  Step(25);  // half the time left
  // The pull covers 5 - 0.5 = 4.5 units. With half the time left, half of that remains: 0.5 + 2.25
  // = 2.75.
  EXPECT_NEAR(Pos(target).x, 0.5f + 4.5f * 0.5f, 1e-3);
  Step(24);  // 0.02 s left
  EXPECT_NEAR(Pos(target).x, 0.5f + 4.5f * 0.02f, 1e-3);
  EXPECT_EQ(ObjectPool::FreeCount(pull), 0u);
  Step();  // time is up: back to the pool, not moved in this step
  // The last step only ends the pull, so the unit rests at 0.5 + 4.5 * 0.02 = 0.59 and not at 0.5
  // exactly.
  EXPECT_NEAR(Pos(target).x, 0.59f, 1e-3);
  EXPECT_EQ(ObjectPool::FreeCount(pull), 1u);

  // Without a source nothing happens at all.
  UnitEffect::Create(pull, nullptr, target);
  Step(5);
  EXPECT_NEAR(Pos(target).x, 0.59f, 1e-3);
  EXPECT_EQ(ObjectPool::FreeCount(pull), 1u);
}

TEST_F(ForceMoveTest, ATargetAlreadyCloseStaysButItsFightsEnd) {
  json enemy = Fighter("Close", "ENEMY", 0.3f);
  Comp(enemy, "Melee")["findInterval"] = 0;
  Unit* close = SpawnUnit(enemy);
  json ally = Fighter("Attacker", "ALLY", -1.0f);
  Comp(ally, "Melee")["findInterval"] = 0;
  Unit* attacker = SpawnUnit(ally);
  Unit* source = Stand("Source");
  MeleeOf(attacker).TargetFoundEvent.Raise(close);
  ASSERT_EQ(MeleeOf(attacker).GetTarget(), close);
  Vector3 start = Pos(close);
  // At 0.3 the target is already inside the half unit where a pull ends, so there is no distance
  // to cover.
  UnitEffect::Create(Pull(0.5f, true), source, close);
  EXPECT_EQ(MeleeOf(attacker).GetTarget(), nullptr);
  for (int i = 0; i < 24; ++i) {  // the pull lasts 25 steps; it holds the unit in place
    Step();
    EXPECT_NEAR((Pos(close) - start).Magnitude(), 0.0f, 1e-4) << "step " << i;
  }
}

TEST_F(ForceMoveTest, ThePathEndsAtThePullPointOrResumesNearIt) {
  // Without restoring, the pull point (0.5, 0) becomes the whole path. With it, the path stays and
  // the walker heads for the waypoint nearest to that point: (2, 0) is 1.5 away and (-2, 0) is
  // 2.5, so index 2, although it was heading for index 1.
  struct Case {
    bool restoreWayPoints;
    std::vector<Vector2> wayPoints;
    int nextWayPoint;
  } cases[] = {
      {false, {{0.5f, 0.0f}}, 0},
      {true, {{10, 0}, {6, 0}, {2, 0}, {-2, 0}}, 2},
  };
  for (const Case& c : cases) {
    json j = Fighter("Walker", "ENEMY", 5);
    Comp(j, "Melee")["findInterval"] = 0;
    Comp(j, "Mover")["wayPoints"] = {{10, 0}, {6, 0}, {2, 0}, {-2, 0}};
    Comp(j, "Mover")["nextWayPoint"] = 1;
    Unit* walker = SpawnUnit(j);
    Unit* source = Stand("Source");
    UnitEffect::Create(Pull(1.0f, c.restoreWayPoints), source, walker);
    EXPECT_THAT(MoverOf(walker).wayPoints, ::testing::ElementsAreArray(c.wayPoints)) << c.restoreWayPoints;
    EXPECT_EQ(MoverOf(walker).nextWayPoint, c.nextWayPoint) << c.restoreWayPoints;
    walker->GetSceneObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace Varnok::Testing::Fx
