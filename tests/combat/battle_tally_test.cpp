#include <gtest/gtest.h>

#include "combat/battle_tally.h"
#include "combat/damage.h"
#include "combat/health.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

class BattleTallyTest : public CombatTest {};

TEST_F(BattleTallyTest, UnitsThatAppearLaterAreCountedFromThen) {
  SpawnUnit(Fighter("A", "ALLY", 0));
  Combat::Unit* e1 = SpawnUnit(Fighter("E1", "ENEMY", 50));
  Combat::BattleTally tally;
  EXPECT_EQ(tally.WatchLoadedScenes(), 2);
  EXPECT_EQ(tally.WatchNewUnits(), 0);
  Combat::Unit* e2 = SpawnUnit(Fighter("E2", "ENEMY", 60));  // a later wave
  EXPECT_EQ(tally.WatchNewUnits(), 1);
  EXPECT_EQ(tally.WatchNewUnits(), 0);  // once only

  e1->GetHealth()->SetLife(0);
  EXPECT_FALSE(tally.IsDecided());  // the later enemy still stands
  e2->GetHealth()->SetLife(0);
  auto counts = tally.Counts();
  EXPECT_EQ(counts[Combat::Team::ENEMY].units, 2);
  EXPECT_EQ(counts[Combat::Team::ENEMY].deaths, 2);
  EXPECT_EQ(counts[Combat::Team::ALLY].survivors, 1);
  EXPECT_TRUE(tally.IsDecided());
}


// Following: a unit counts from the moment it wakes, without a scan; its
// deaths, revivals, damage and destruction change the figures at once, and
// damage is credited to the teams the units had when they joined.
TEST_F(BattleTallyTest, FollowingCountsFromTheBattlesEvents) {
  Combat::Unit* a = SpawnUnit(Fighter("A", "ALLY", 0));
  Combat::BattleTally tally;
  EXPECT_EQ(tally.WatchLoadedScenes(), 1);
  tally.FollowNewUnits(true);
  Combat::Unit* e1 = SpawnUnit(Fighter("E1", "ENEMY", 50));
  Combat::Unit* e2 = SpawnUnit(Fighter("E2", "ENEMY", 60));
  EXPECT_EQ(tally.Watched(), 3);
  EXPECT_EQ(tally.WatchNewUnits(), 0);  // nothing left for a scan to find

  Combat::Damage hit;
  hit.trueDamage.baseValue = 30;
  HealthOf(e1).TakeDamage(a, hit, false, false);
  a->SetTeam(Combat::Team::ENEMY);  // charmed: its hits still count for its side at joining
  HealthOf(e2).TakeDamage(a, hit, false, false);
  HealthOf(a).TakeDamage(nullptr, hit, false, false);  // no source: dealt by nobody
  HealthOf(e1).SetLife(0);
  auto counts = tally.Counts();
  EXPECT_EQ(counts[Combat::Team::ALLY].damageDealt, 60.0);
  EXPECT_EQ(counts[Combat::Team::ALLY].damageTaken, 30.0);
  EXPECT_EQ(counts[Combat::Team::ENEMY].damageTaken, 60.0);
  EXPECT_EQ(counts[Combat::Team::ENEMY].damageDealt, 0.0);
  EXPECT_EQ(counts[Combat::Team::ENEMY].deaths, 1);
  EXPECT_EQ(counts[Combat::Team::ENEMY].survivors, 1);
  EXPECT_EQ(tally.Present(), 3);  // a corpse is still there

  HealthOf(e1).Revive();
  EXPECT_EQ(tally.Counts()[Combat::Team::ENEMY].survivors, 2);
  HealthOf(e2).SetLife(0);
  Engine::Object::DestroyImmediate(e1->GetSceneObject());
  EXPECT_EQ(tally.Present(), 2);
  EXPECT_TRUE(tally.IsDecided());
  counts = tally.Counts();
  EXPECT_EQ(counts[Combat::Team::ENEMY].units, 2);
  EXPECT_EQ(counts[Combat::Team::ENEMY].deaths, 2);
  EXPECT_EQ(counts[Combat::Team::ENEMY].survivors, 0);
}

// A unit of the scene that never woke counts as standing until it is freed.
TEST_F(BattleTallyTest, AnInactiveUnitStandsUntilItIsGone) {
  SpawnUnit(Fighter("A", "ALLY", 0));
  json sleeper = Fighter("Sleeper", "ENEMY", 40);
  sleeper["active"] = false;
  Engine::SceneObject* o = Spawn(sleeper.dump());
  Combat::BattleTally tally;
  EXPECT_EQ(tally.WatchLoadedScenes(), 2);
  EXPECT_FALSE(tally.IsDecided());
  Engine::Object::DestroyImmediate(o);
  EXPECT_TRUE(tally.IsDecided());
  EXPECT_EQ(tally.Counts()[Combat::Team::ENEMY].survivors, 0);
}

}  // namespace
}  // namespace Varnok::Testing
