// Cooldowns and charges running at the unit's cast speed.
#include <gtest/gtest.h>

#include "combat/charge.h"
#include "combat/cooldown.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Charge;
using Combat::Cooldown;

class CooldownChargeTest : public CombatTest {
 protected:
  // A unit with the given cast speed and a child "Spell" carrying `parts`.
  Engine::SceneObject* SpellOf(float castSpeed, const json& parts) {
    json j = Fighter("U", "ALLY", 0);
    Drop(j, "Melee");
    Comp(j, "RegularUnit")["castSpeed"] = {{"baseValue", castSpeed}};
    j["children"] = {{{"name", "Spell"}, {"components", parts}}};
    Combat::Unit* u = SpawnUnit(j);
    return u->GetTransform().Find("Spell")->GetSceneObject();
  }
  // Steps the world until done() holds and returns the number of steps taken. The condition is
  // tested only after a step, so one that is already true still gives 1. Running into the limit
  // gives -1, which matches none of the expected counts.
  template <class F>
  int StepsUntil(F&& done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(CooldownChargeTest, CooldownRunsAtCastSpeed) {
  // Expected steps are cooldown / castSpeed / 0.02 s: 4 s at cast speed 0.5 lasts 8 s, or 400
  // steps.
  struct Case {
    float castSpeed;
    int steps;
  } cases[] = {{0.5f, 400}, {1, 200}, {2, 100}};
  for (const Case& c : cases) {
    auto* cd = SpellOf(c.castSpeed, {{{"type", "Cooldown"}, {"cooldown", 4}, {"resetOnInit", true}}})
                   ->GetComponent<Cooldown>();
    int ready = 0;
    // Counts only when the event passes this very cooldown; a wrong sender would leave ready at 0
    // and the wait would end in -1.
    cd->ReadyEvent.Add(Engine::Delegate<Cooldown*>::Lambda([&](Cooldown* x) { ready += x == cd; }));
    EXPECT_FALSE(cd->Check());
    EXPECT_EQ(StepsUntil([&] { return ready > 0; }), c.steps) << c.castSpeed;
    EXPECT_TRUE(cd->Check());
    // Ten more steps while ready show that the event marks the change and is not repeated.
    Step(10);
    EXPECT_EQ(ready, 1);
  }
}

TEST_F(CooldownChargeTest, CooldownStartsReadyAndResetsOnRequest) {
  auto* cd = SpellOf(1, {{{"type", "Cooldown"}, {"cooldown", 1}}})->GetComponent<Cooldown>();
  EXPECT_TRUE(cd->Check());
  int resets = 0;
  cd->ResetEvent.Add(Engine::Delegate<Cooldown*>::Lambda([&](Cooldown*) { ++resets; }));
  cd->Reset();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(cd->Check());
  // Boost takes 0.6 s off the remaining 1 s; the 0.4 s left are 20 steps.
  cd->Boost(0.6f);
  EXPECT_EQ(StepsUntil([&] { return cd->Check(); }), 20);
}

TEST_F(CooldownChargeTest, CastSpeedAtTheCutoffBlocksCooldownsOnly) {
  Engine::SceneObject* spell = SpellOf(0.01f, {{{"type", "Cooldown"}, {"cooldown", 1}},
                                               {{"type", "Charge"}, {"charge", 1}, {"capacity", 1}}});
  EXPECT_FALSE(spell->GetComponent<Cooldown>()->Check());  // ready, but too slow to cast
  // No countdown is running, so the failed Check above comes from the cast speed and not from time
  // left over.
  EXPECT_FALSE(spell->GetComponent<Cooldown>()->IsCountingDown());
  EXPECT_TRUE(spell->GetComponent<Charge>()->Check(1));
}

TEST_F(CooldownChargeTest, ChargeRefillsUpToCapacity) {
  auto* ch = SpellOf(1, {{{"type", "Charge"}, {"charge", 2}, {"capacity", 3}, {"refillAmount", 2}, {"refillInterval", 1}}})
                 ->GetComponent<Charge>();
  std::vector<int> added;
  ch->RefilledEvent.Add(Engine::Delegate<Charge*, int>::Lambda([&](Charge*, int n) { added.push_back(n); }));
  // One interval of 1 s at cast speed 1 is 50 steps.
  EXPECT_EQ(StepsUntil([&] { return !added.empty(); }), 50);
  // The refill amount is 2 but only one place is free (2 of 3), and the event reports what was
  // really added.
  EXPECT_EQ(added, std::vector<int>{1});
  EXPECT_EQ(ch->charge, 3);
  float frozen = ch->GetRemainingTime();
  Step(100);  // full: the timer does not run
  EXPECT_FLOAT_EQ(ch->GetRemainingTime(), frozen);
  EXPECT_EQ(added.size(), 1u);
}

TEST_F(CooldownChargeTest, SpendingRestartsTheRefillInterval) {
  auto* ch = SpellOf(2, {{{"type", "Charge"}, {"charge", 3}, {"capacity", 3}, {"refillAmount", 1}, {"refillInterval", 1}}})
                 ->GetComponent<Charge>();
  std::vector<int> consumed;
  ch->ConsumedEvent.Add(Engine::Delegate<Charge*, int>::Lambda([&](Charge*, int n) { consumed.push_back(n); }));
  Step(100);  // started full: nothing to refill
  ch->Consume(2);
  EXPECT_EQ(consumed, std::vector<int>{2});
  Step(24);  // 0.48 s at cast speed 2: one step before the refill
  EXPECT_EQ(ch->charge, 1);
  // 24 steps have used 0.96 of the 1 s interval. If Consume let the timer run on, the charge would
  // come back on the next step instead of after a full 25.
  ch->Consume(1);  // restarts the full interval
  EXPECT_EQ(ch->charge, 0);
  EXPECT_EQ(StepsUntil([&] { return ch->charge == 1; }), 25);
  EXPECT_TRUE(ch->Check(1));
  EXPECT_FALSE(ch->Check(2));
}

}  // namespace
}  // namespace Varnok::Testing
