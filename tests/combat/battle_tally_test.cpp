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

}  // namespace
}  // namespace Varnok::Testing
