// Melee search and the target bookkeeping.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/time.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::States::StateType;

class MeleeTest : public CombatTest {
 protected:
  // A find interval of 0 keeps the unit from searching, while its melee can still acquire targets
  // and be acquired.
  Unit* Quiet(const std::string& name, const std::string& team, float x, float z = 0) {
    json j = Fighter(name, team, x, z);
    Comp(j, "Melee")["findInterval"] = 0;
    return SpawnUnit(j);
  }
  // Units found by a's searches, by name.
  void RecordFinds(Unit* a) {
    found_.clear();
    MeleeOf(a).TargetFoundEvent.Add(Engine::Delegate<Unit*>::Lambda(
        [this](Unit* u) { found_.push_back(u->GetSceneObject()->GetName()); }));
  }
  std::vector<std::string> found_;
};

TEST_F(MeleeTest, AcquireAndReleaseKeepBothSidesInStep) {
  Unit* a = Quiet("A", "ALLY", 0);
  Unit* b = Quiet("B", "ENEMY", 1);
  Unit* c = Quiet("C", "ENEMY", 2);
  json plain = Fighter("Plain", "ENEMY", 3);
  Drop(plain, "Melee");
  Unit* noMelee = SpawnUnit(plain);

  std::vector<std::string> events;
  MeleeOf(a).AcquiredEvent.Add(Engine::Delegate<Unit*>::Lambda([&](Unit* u) { events.push_back("acquired " + u->GetSceneObject()->GetName()); }));
  MeleeOf(a).ReleasedEvent.Add(Engine::Delegate<Unit*>::Lambda([&](Unit* u) { events.push_back("released " + u->GetSceneObject()->GetName()); }));

  EXPECT_FALSE(MeleeOf(a).Release());
  // The target needs a melee too, since that is where its list of attackers is kept.
  EXPECT_FALSE(MeleeOf(a).Acquire(noMelee));
  // Both are ENEMY: Acquire does not compare teams, which is left to the search filter. Because c
  // comes first, a is at the back of b's list below.
  EXPECT_TRUE(MeleeOf(c).Acquire(b));
  EXPECT_TRUE(MeleeOf(a).Acquire(b));
  ASSERT_EQ(MeleeOf(b).GetTargetOf().size(), 2u);
  EXPECT_EQ(MeleeOf(b).GetTargetOf().back().Get(), a);
  EXPECT_FALSE(MeleeOf(a).Acquire(c));  // already has a target: nothing raised
  EXPECT_EQ(MeleeOf(a).GetTarget(), b);
  // Releasing takes only a's entry out of b's list; c's entry has to survive.
  EXPECT_TRUE(MeleeOf(a).Release());
  EXPECT_EQ(MeleeOf(a).GetTarget(), nullptr);
  ASSERT_EQ(MeleeOf(b).GetTargetOf().size(), 1u);
  EXPECT_EQ(MeleeOf(b).GetTargetOf()[0].Get(), c);
  EXPECT_EQ(events, (std::vector<std::string>{"acquired B", "released B"}));
}

TEST_F(MeleeTest, FullUnitStopsSearchingUntilAnAttackerLetsGo) {
  Unit* a = SpawnUnit(Fighter("A", "ALLY", 0));  // searches every 0.1 s, takes 2 attackers
  Unit* b = Quiet("B", "ENEMY", 1);
  Unit* c = Quiet("C", "ENEMY", 1.5f);
  // Raising the event hands over a find without a search. Both b and c end up with a as their
  // target, which fills its two places.
  MeleeOf(b).TargetFoundEvent.Raise(a);
  MeleeOf(c).TargetFoundEvent.Raise(a);
  ASSERT_EQ(MeleeOf(a).CountTargetOf(), 2);
  Step(10);
  // Negative infinity means that a has not searched at all, although ten steps (0.2 s) cover its
  // interval twice.
  EXPECT_EQ(MeleeOf(a).GetLastFindTime(), -std::numeric_limits<double>::infinity());
  c->NotifyReleaseTarget();  // c has no other attacker: back to DEFAULT, lets go
  ASSERT_EQ(c->GetState(), StateType::DEFAULT);
  Step();
  EXPECT_DOUBLE_EQ(MeleeOf(a).GetLastFindTime(), Engine::Time::GameTime());
}

TEST_F(MeleeTest, UnitNearItsPathEndDefendsTheEnd) {
  struct Case {
    float findRange;
    bool found;
  } cases[] = {{3, true}, {2, false}};
  for (const Case& c : cases) {
    // The depth differs per case (30 and 20), so units left from the first case are out of range
    // in the second.
    json j = Fighter("A", "ALLY", 0, 10 * c.findRange);
    Comp(j, "Melee")["findRange"] = c.findRange;
    Comp(j, "Mover")["wayPoints"] = {{5, 10 * c.findRange}};
    // Speed 0 keeps the unit 5 away from its path end while it searches.
    Comp(j, "RegularUnit")["moveSpeed"] = {{"baseValue", 0}};
    Unit* a = SpawnUnit(j);
    // Far is 1.5 from the path end but 6.5 from the unit. Both ranges would reach it from the end
    // and neither from the unit, so the result shows which centre was used.
    Quiet("Far", "ENEMY", 6.5f, 10 * c.findRange);
    RecordFinds(a);
    Step();
    // The end lies 5 away: within 2 x 3, so a range of 3 searches around it;
    // not within 2 x 2, so a range of 2 searches around the unit.
    EXPECT_EQ(found_, c.found ? std::vector<std::string>{"Far"} : std::vector<std::string>{}) << c.findRange;
  }
}

TEST_F(MeleeTest, MalformedFilterSwitchesTheSearchOff) {
  json j = Fighter("A", "ALLY", 0);
  // "ENEMIES" is not a known value. The error is logged at spawn, and the search stays off instead
  // of running without a filter.
  Comp(j, "FilterExpression")["orExpressions"] = {{{"atomExpressions", {{{"type", "TEAM"}, {"value", "ENEMIES"}}}}}};
  Unit* a = SpawnUnit(j);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "'ENEMIES'"));
  Quiet("Near", "ENEMY", 1);
  RecordFinds(a);
  Step(10);
  EXPECT_TRUE(found_.empty());
  EXPECT_EQ(a->GetState(), StateType::DEFAULT);
}

TEST_F(MeleeTest, SearchEngagesTheFirstEnemyInRange) {
  Unit* a = SpawnUnit(Fighter("A", "ALLY", 0));
  Unit* friendUnit = Quiet("Friend", "ALLY", 1);
  Unit* b = Quiet("B", "ENEMY", 2);
  Quiet("Away", "ENEMY", 10);
  RecordFinds(a);
  // One step is enough, as the first search does not wait for the interval. Friend is nearer than
  // B but fails the team filter, and Away at 10 is beyond the range of 3.
  Step();
  EXPECT_EQ(found_, std::vector<std::string>{"B"});
  EXPECT_EQ(MeleeOf(a).GetTarget(), b);
  EXPECT_EQ(friendUnit->GetState(), StateType::DEFAULT);
}

}  // namespace
}  // namespace Varnok::Testing
