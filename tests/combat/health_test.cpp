// Damage resolution, death, perishing and revival.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/damage.h"
#include "engine/core/random.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Damage;
using Combat::DamageMix;
using Combat::Unit;
using Combat::States::StateType;

// Sets base values only; the arguments are true, physical and magical damage, in that order.
Damage MakeDamage(float t, float p, float m) {
  Damage d;
  d.trueDamage.baseValue = t;
  d.physicalDamage.baseValue = p;
  d.magicalDamage.baseValue = m;
  return d;
}

TEST(DamageTest, CalculateAppliesArmorPerComponent) {
  // Expected is t + p * (1 - pa) + m * (1 - ma), with no factor below 0. First row: 10 + 100 *
  // 0.75 + 50 * 0 = 85, since a magical armor of 1.5 would otherwise give a factor of -0.5.
  struct Case {
    float t, p, m, pa, ma, expected;
  } cases[] = {
      {10, 100, 50, 0.25f, 1.5f, 85},  // magical fully blocked, never healing
      {0, 100, 0, 2.0f, 0, 0},
      {0, 100, 0, -0.5f, 0, 150},      // negative armor increases damage
      {-5, 0, 0, 0, 0, -5},            // true damage is added as it is
      {10, NAN, 20, 0, 0.5f, 20},      // a NaN component counts as 0
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MakeDamage(c.t, c.p, c.m).Calculate(c.pa, c.ma), c.expected) << c.t << "/" << c.p << "/" << c.m;
}

class HealthTest : public CombatTest {
 protected:
  // Two units far apart, so their searches find nothing.
  Unit* MakeUnit(const std::string& name, float x, float maxShield = 0) {
    // The name picks the team: "Attacker" joins ALLY, every other name joins ENEMY.
    json j = Fighter(name, name == "Attacker" ? "ALLY" : "ENEMY", x);
    Comp(j, "RegularUnit")["maxShield"] = {{"baseValue", maxShield}};
    return SpawnUnit(j);
  }
};

TEST_F(HealthTest, ActualDamageMixesTheSourceStatsIntoACopy) {
  Unit* a = MakeUnit("Attacker", 0);
  a->normalDamage.baseValue = 10;
  a->specialDamage.baseValue = 4;
  Damage tmpl = MakeDamage(1, 2, 3);
  // In each mix the first factor scales the source's normalDamage and the second its
  // specialDamage, added to the template's value: true 1 + 0.5 * 10 = 6, physical 2 + 10 + 4 = 16,
  // magical 3 + 2 * 4 = 11.
  DamageMix t{0.5f, 0}, p{1, 1}, m{0, 2};
  Damage d = tmpl.GetActualDamage(a, t, p, m);
  EXPECT_FLOAT_EQ(d.trueDamage.baseValue, 6);
  EXPECT_FLOAT_EQ(d.physicalDamage.baseValue, 16);
  EXPECT_FLOAT_EQ(d.magicalDamage.baseValue, 11);
  EXPECT_FLOAT_EQ(tmpl.physicalDamage.baseValue, 2);  // the template is untouched
  // Without a source there are no stats to mix in, so the template's own value comes back.
  EXPECT_FLOAT_EQ(tmpl.GetActualDamage(nullptr, t, p, m).physicalDamage.baseValue, 2);
}

TEST_F(HealthTest, ShieldTakesTheHitFirst) {
  // Each row starts from shield 30 and life 100. A hit of 50 uses up the shield and passes 20 on
  // to life. With shieldOnly that rest is dropped, so only 30 count as dealt.
  struct Case {
    float amount;
    bool shieldOnly;
    float shield, life, dealt;
  } cases[] = {
      {20, false, 10, 100, 20},
      {50, false, 0, 80, 50},
      {50, true, 0, 100, 30},  // shieldOnly strips the shield, never life
      {-10, false, 30, 100, -10},  // a negative hit tops the shield up to its maximum
  };
  for (const Case& c : cases) {
    Unit* v = MakeUnit("Victim", 50, 30);
    auto& h = HealthOf(v);
    ASSERT_FLOAT_EQ(h.GetShield(), 30);
    float dealt = h.TakeDamage(nullptr, MakeDamage(c.amount, 0, 0), false, c.shieldOnly);
    EXPECT_FLOAT_EQ(dealt, c.dealt) << c.amount;
    EXPECT_FLOAT_EQ(h.GetShield(), c.shield) << c.amount;
    EXPECT_FLOAT_EQ(h.GetLife(), c.life) << c.amount;
    // The victim's tally takes the same number that TakeDamage returns, including the negative
    // one.
    EXPECT_FLOAT_EQ(v->GetDamageTaken(), c.dealt);
  }
}

TEST_F(HealthTest, HpLockHoldsLifeAndStillCountsFullDamage) {
  json j = Fighter("Victim", "ENEMY", 0);
  // The lock is a share of maximum life: 0.5 of 100 keeps life from dropping below 50.
  Comp(j, "Health")["hpLockRatio"] = 0.5;
  Unit* v = SpawnUnit(j);
  auto& h = HealthOf(v);
  h.SetLife(80);
  // 80 - 50 would leave 30, so life stops at 50, yet the return value is the full 50 and not the
  // 30 really lost.
  EXPECT_FLOAT_EQ(h.TakeDamage(nullptr, MakeDamage(50, 0, 0), false, false), 50);
  EXPECT_FLOAT_EQ(h.GetLife(), 50);
  EXPECT_FLOAT_EQ(h.TakeDamage(nullptr, MakeDamage(50, 0, 0), false, false), 50);
  EXPECT_FLOAT_EQ(h.GetLife(), 50);
  // The lock also holds for direct writes, so a life of 0 is raised to 50 and the unit does not
  // die.
  h.SetLife(0);
  EXPECT_FALSE(h.IsDead());
  h.SetLife(90);  // raising is not locked
  EXPECT_FLOAT_EQ(h.GetLife(), 90);
}

TEST_F(HealthTest, InvincibleDropsOnlyFatalRequests) {
  json j = Fighter("Victim", "ENEMY", 0);
  Comp(j, "Health")["invincible"] = true;
  Unit* v = SpawnUnit(j);
  auto& h = HealthOf(v);
  h.SetLife(10);
  EXPECT_FLOAT_EQ(h.TakeDamage(nullptr, MakeDamage(5, 0, 0), false, false), 5);
  EXPECT_FLOAT_EQ(h.GetLife(), 5);
  // This hit would bring life from 5 to exactly 0. It is dropped as a whole and not cut down to a
  // small remainder, so life stays at 5 while the damage is still returned.
  EXPECT_FLOAT_EQ(h.TakeDamage(nullptr, MakeDamage(5, 0, 0), false, false), 5);
  EXPECT_FLOAT_EQ(h.GetLife(), 5);
  EXPECT_FLOAT_EQ(h.TakeDamage(nullptr, MakeDamage(500, 0, 0), false, false), 500);
  EXPECT_FLOAT_EQ(h.GetLife(), 5);
  EXPECT_FALSE(h.IsDead());
  EXPECT_EQ(v->GetState(), StateType::DEFAULT);
}

TEST_F(HealthTest, KillRaisesEventsInOrder) {
  Unit* a = MakeUnit("Attacker", 0);
  Unit* v = MakeUnit("Victim", 50, 30);
  auto& h = HealthOf(v);
  h.SetLife(10);
  // With shield 5 and life 10, a hit of 15 empties both exactly, so every kind of event shows up
  // in one trace.
  h.SetShield(5);
  std::vector<std::string> trace;
  using D1 = Engine::Delegate<Unit*>;
  using D2 = Engine::Delegate<Unit*, float>;
  h.LifeChangedEvent.Add(D2::Lambda([&](Unit*, float l) { trace.push_back("life " + std::to_string(int(l))); }));
  h.ShieldChangedEvent.Add(D2::Lambda([&](Unit*, float s) { trace.push_back("shield " + std::to_string(int(s))); }));
  h.DiedEvent.Add(D1::Lambda([&](Unit* u) {
    trace.push_back("died, state " + std::to_string(int(u->GetState())));
  }));
  h.DamagedEvent.Add(D2::Lambda([&](Unit* s, float x) { trace.push_back(s->GetSceneObject()->GetName() + " damaged " + std::to_string(int(x))); }));
  HealthOf(a).KillEvent.Add(D1::Lambda([&](Unit* x) { trace.push_back("kill " + x->GetSceneObject()->GetName()); }));

  // Life is written before the shield, which puts "life 0" and the death ahead of "shield 0". The
  // attacker's kill and the victim's damage event follow once both values are set. Listeners may
  // depend on this order.
  EXPECT_FLOAT_EQ(h.TakeDamage(a, MakeDamage(15, 0, 0), false, false), 15);
  // The state machine heard the death first (it subscribed first): DEAD is 4.
  EXPECT_EQ(trace, (std::vector<std::string>{"life 0", "died, state 4", "shield 0", "kill Victim", "Attacker damaged 15"}));
  EXPECT_FLOAT_EQ(a->GetDamageDealt(), 15);
  EXPECT_FLOAT_EQ(v->GetDamageTaken(), 15);

  // A hit on the dead: counted and announced, but no second kill.
  trace.clear();
  h.TakeDamage(a, MakeDamage(7, 0, 0), false, false);
  EXPECT_EQ(trace, (std::vector<std::string>{"Attacker damaged 7"}));
  // The tally goes on after the death: 15 + 7 = 22.
  EXPECT_FLOAT_EQ(a->GetDamageDealt(), 22);
}

TEST_F(HealthTest, MissThenDodgeAreDrawnInOrder) {
  Unit* a = MakeUnit("Attacker", 0);
  Unit* v = MakeUnit("Victim", 50);
  int misses = 0, dodges = 0;
  HealthOf(a).MissedEvent.Add(Engine::Delegate<Unit*>::Lambda([&](Unit* t) { misses += t == v; }));
  HealthOf(v).DodgedEvent.Add(Engine::Delegate<Unit*>::Lambda([&](Unit* s) { dodges += s == a; }));
  // A second generator with the same seed shows beforehand which two numbers the hit will draw:
  // the first decides the miss, the second the dodge. The chances are then set right at those
  // numbers, so the limits are tested exactly for each seed.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Engine::Random preview;
    preview.Seed(seed);
    int missDraw = preview.Range(0, 100);
    int dodgeDraw = preview.Range(0, 100);
    // A chance equal to the draw fails; half a point above it succeeds.
    struct Case {
      // In the first case the dodge chance is 100 and still no dodge is counted, because a miss
      // ends the hit before the dodge is looked at.
      float miss, dodge;
      int misses, dodges;
      float dealt;
    } cases[] = {
        {float(missDraw) + 0.5f, 100, 1, 0, 0},
        {float(missDraw), float(dodgeDraw) + 0.5f, 0, 1, 0},
        {float(missDraw), float(dodgeDraw), 0, 0, 1},
    };
    for (const Case& c : cases) {
      a->missChance.baseValue = c.miss;
      v->dodgeChance.baseValue = c.dodge;
      misses = dodges = 0;
      HealthOf(v).SetLife(100);
      // Seeded right before the hit, so that the hit's own draws are the first ones after the
      // seed, as in the preview.
      Engine::Random::Engine().Seed(seed);
      // The third argument lets the hit miss or be dodged; the other tests pass false to keep
      // chance out.
      float dealt = HealthOf(v).TakeDamage(a, MakeDamage(1, 0, 0), true, false);
      EXPECT_EQ(misses, c.misses) << "seed " << seed;
      EXPECT_EQ(dodges, c.dodges) << "seed " << seed;
      EXPECT_FLOAT_EQ(dealt, c.dealt) << "seed " << seed;
    }
  }
  // Hits that cannot miss draw nothing.
  a->missChance.baseValue = 100;
  Engine::Random::Engine().Seed(7);
  EXPECT_FLOAT_EQ(HealthOf(v).TakeDamage(a, MakeDamage(1, 0, 0), false, false), 1);
  Engine::Random fresh;
  fresh.Seed(7);
  // The shared generator still gives the first number after its seed, so the hit drew nothing in
  // spite of a miss chance of 100.
  EXPECT_EQ(Engine::Random::Engine().NextUInt(), fresh.NextUInt());
}

TEST_F(HealthTest, MaximumChangesKeepTheLifeRatio) {
  Unit* v = MakeUnit("Victim", 0);
  auto& h = HealthOf(v);
  h.SetLife(50);
  // Life is 50 of 100, and the same half of the new maximum is 100.
  v->maxLife.SetBaseValue(200);
  EXPECT_FLOAT_EQ(h.GetLife(), 100);
  EXPECT_FLOAT_EQ(h.GetMaxLife(), 200);

  json j = Fighter("Empty", "ENEMY", 20);
  Comp(j, "RegularUnit")["maxLife"] = {{"baseValue", 0}};
  Unit* e = SpawnUnit(j);
  EXPECT_FALSE(HealthOf(e).IsDead());  // a maximum of 0 does not kill on revival
  e->maxLife.SetBaseValue(40);
  EXPECT_FLOAT_EQ(HealthOf(e).GetLife(), 40);  // was 0 of 0: becomes full
}

TEST_F(HealthTest, RegenerationRunsWhileAlive) {
  json j = Fighter("Victim", "ENEMY", 0);
  Comp(j, "RegularUnit")["lifeRegen"] = {{"baseValue", 10}};
  Unit* v = SpawnUnit(j);
  HealthOf(v).SetLife(50);
  // 50 steps of 0.02 s at 10 per second add 10.
  Step(50);  // one second
  EXPECT_NEAR(HealthOf(v).GetLife(), 60, 1e-3);
  // Six more seconds would add 60 to the 60 there are; life stops at its maximum of 100.
  Step(300);
  EXPECT_FLOAT_EQ(HealthOf(v).GetLife(), 100);

  // Regeneration that a modifier brings later runs from then on, shield too.
  json k = Fighter("Other", "ENEMY", 10);
  Comp(k, "RegularUnit")["maxShield"] = {{"baseValue", 20}};
  Unit* w = SpawnUnit(k);
  HealthOf(w).SetLife(50);
  HealthOf(w).SetShield(0);
  // One second without regeneration as a baseline, so the later gain can only come from the
  // modifier.
  Step(50);
  EXPECT_FLOAT_EQ(HealthOf(w).GetLife(), 50);
  Combat::FloatAttribute regen(5);
  // The same attribute object goes to both stats and is later handed to Remove, which takes the
  // modifier off again.
  w->lifeRegen.Apply(regen);
  w->shieldRegen.Apply(regen);
  Step(50);
  EXPECT_NEAR(HealthOf(w).GetLife(), 55, 1e-3);
  EXPECT_NEAR(HealthOf(w).GetShield(), 5, 1e-3);
  w->lifeRegen.Remove(regen);
  w->shieldRegen.Remove(regen);
  // With the modifier gone life stays where it was, at 55.
  Step(50);
  EXPECT_NEAR(HealthOf(w).GetLife(), 55, 1e-3);
}

TEST_F(HealthTest, CorpsePerishesAfterPerishTime) {
  // A perish time of 3 s is 150 steps; a boost of 2 leaves 1 s, or 50 steps.
  struct Case {
    float boost;
    int steps;  // steps after death at which the object is gone
  } cases[] = {{0, 150}, {2, 50}};
  for (const Case& c : cases) {
    json j = Fighter("Victim", "ENEMY", 0);
    Comp(j, "Health")["perishTime"] = 3;
    Unit* v = SpawnUnit(j);
    // The object disappears during the test. The reference reads as empty from then on, while the
    // plain pointer v must not be used after that step.
    Engine::Ref<Engine::SceneObject> obj(v->GetSceneObject());
    HealthOf(v).SetLife(0);
    ASSERT_TRUE(HealthOf(v).IsDead());
    HealthOf(v).Boost(c.boost);
    Step(c.steps - 1);
    EXPECT_TRUE(obj.Get()) << "boost " << c.boost;
    Step(1);
    EXPECT_FALSE(obj.Get()) << "boost " << c.boost;
  }
}

TEST_F(HealthTest, AutoReviveBringsTheUnitBack) {
  json j = Fighter("Victim", "ENEMY", 0);
  Comp(j, "Health")["perishTime"] = 1;
  Comp(j, "Health")["autoRevive"] = true;
  Unit* v = SpawnUnit(j);
  int revived = 0;
  HealthOf(v).RevivedEvent.Add(Engine::Delegate<Unit*>::Lambda([&](Unit*) { ++revived; }));
  HealthOf(v).SetLife(0);
  EXPECT_EQ(v->GetState(), StateType::DEAD);
  // With autoRevive the perish time ends in a revival instead of the object's removal: 1 s is 50
  // steps, so nothing happens at 49.
  Step(49);
  EXPECT_EQ(revived, 0);
  Step(1);
  EXPECT_EQ(revived, 1);
  EXPECT_FALSE(HealthOf(v).IsDead());
  EXPECT_FLOAT_EQ(HealthOf(v).GetLife(), 100);
  EXPECT_EQ(v->GetState(), StateType::DEFAULT);
}

}  // namespace
}  // namespace Varnok::Testing
