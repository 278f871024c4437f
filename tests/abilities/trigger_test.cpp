// Event and life triggers: which events they listen to, who the source of
// each effect is, and when a life threshold fires.
#include <gtest/gtest.h>

#include "abilities/event_trigger.h"
#include "abilities/life_trigger.h"
#include "tests/combat/combat_fixture.h"
#include "tests/effects/effect_probes.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::Abilities::EventTrigger;

class TriggerTest : public CombatTest {
 protected:
  TriggerTest() {
    HitProbe::StaticType();
    Firings().clear();
  }
  // A unit "U" with the trigger on its child "Trigger" (its effects refer
  // to the probe "Trigger/Fx").
  Unit* WithTrigger(json trigger, const std::string& name = "U", float x = 0) {
    json j = Fighter(name, "ALLY", x);
    Comp(j, "Melee")["findInterval"] = 0;
    j["children"] = {{{"name", "Trigger"},
                      {"components", {trigger}},
                      {"children", {{{"name", "Fx"}, {"components", {{{"type", "HitProbe"}}}}}}}}};
    return SpawnUnit(j);
  }
  Unit* Plain(const std::string& name, float x) {
    json j = Fighter(name, "ENEMY", x);
    Comp(j, "Melee")["findInterval"] = 0;
    return SpawnUnit(j);
  }
  static Combat::Damage Hit(float amount) {
    Combat::Damage d;
    d.trueDamage.baseValue = amount;
    return d;
  }
  // Subscribers of each event the trigger may listen to.
  static std::vector<size_t> Listeners(Unit* u) {
    auto& h = HealthOf(u);
    auto& m = MeleeOf(u);
    return {h.DamagedEvent.Count(), h.DodgedEvent.Count(), h.MissedEvent.Count(), h.DiedEvent.Count(),
            h.RevivedEvent.Count(), m.AcquiredEvent.Count(), m.ReleasedEvent.Count()};
  }
};

TEST_F(TriggerTest, EventTriggerFiresEachEffectWithItsSource) {
  struct Case {
    const char* field;
    void (*act)(Unit* u, Unit* other);
    std::string fired;
  } cases[] = {
      {"initEffect", [](Unit*, Unit*) {}, "Fx:U>U"},
      {"damagedEffect", [](Unit* u, Unit* o) { HealthOf(u).TakeDamage(o, Hit(5), false, false); }, "Fx:Other>U"},
      {"dodgedEffect",
       [](Unit* u, Unit* o) {
         u->dodgeChance.SetBaseValue(100);
         HealthOf(u).TakeDamage(o, Hit(5), true, false);
       },
       "Fx:Other>U"},
      {"missedEffect",
       [](Unit* u, Unit* o) {
         u->missChance.SetBaseValue(100);
         HealthOf(o).TakeDamage(u, Hit(5), true, false);
       },
       "Fx:Other>U"},
      {"diedEffect", [](Unit* u, Unit*) { HealthOf(u).SetLife(0); }, "Fx:U>U"},
      {"revivedEffect",
       [](Unit* u, Unit*) {
         HealthOf(u).SetLife(0);
         HealthOf(u).Revive();
       },
       "Fx:U>U"},
      {"acquiredEffect", [](Unit* u, Unit* o) { MeleeOf(u).Acquire(o); }, "Fx:U>U"},
      {"releasedEffect",
       [](Unit* u, Unit* o) {
         MeleeOf(u).Acquire(o);
         MeleeOf(u).Release();
       },
       "Fx:U>U"},
  };
  for (const Case& c : cases) {
    Unit* other = Plain("Other", 1);
    Firings().clear();
    Unit* u = WithTrigger({{"type", "EventTrigger"}, {c.field, {{"ref", "Trigger/Fx"}}}});
    c.act(u, other);
    EXPECT_EQ(FiringNames(), std::vector<std::string>{c.fired}) << c.field;
    u->GetSceneObject()->SetActive(false);
    other->GetSceneObject()->SetActive(false);
  }
}

TEST_F(TriggerTest, EventTriggerListensOnlyToTheEventsItHasEffectsFor) {
  Unit* bare = WithTrigger({{"type", "EventTrigger"}});
  std::vector<size_t> base = Listeners(bare);
  EXPECT_TRUE(Firings().empty());  // no init effect, nothing fired

  Unit* u = WithTrigger({{"type", "EventTrigger"}, {"diedEffect", {{"ref", "Trigger/Fx"}}}});
  std::vector<size_t> expected = base;
  expected[3] += 1;  // died only
  EXPECT_EQ(Listeners(u), expected);
  auto* trigger = u->GetSceneObject()->GetComponentInChildren<EventTrigger>();
  trigger->hasSpawned = true;
  trigger->SetEnabled(false);
  EXPECT_EQ(Listeners(u), base);
  EXPECT_FALSE(trigger->hasSpawned);
  HealthOf(u).SetLife(0);
  EXPECT_TRUE(Firings().empty());
}

TEST_F(TriggerTest, LifeTriggerFiresOncePerLifeBelowItsRatioButNotOnTheKillingBlow) {
  constexpr float kRevive = -1;
  struct Case {
    const char* what;
    std::vector<float> lives;  // kRevive: revive
    std::vector<int> fired;    // firings so far after each
  } cases[] = {
      {"60, 40, 30", {60, 40, 30}, {0, 1, 1}},
      {"exactly at the ratio", {50}, {1}},
      {"60 straight to 0", {60, 0}, {0, 0}},
      {"again in the next life", {40, 0, kRevive, 60, 45}, {1, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    Firings().clear();
    Unit* u = WithTrigger({{"type", "LifeTrigger"}, {"triggerRatio", 0.5}, {"effect", {{"ref", "Trigger/Fx"}}}});
    for (size_t i = 0; i < c.lives.size(); ++i) {
      if (c.lives[i] == kRevive) {
        HealthOf(u).Revive();
      } else {
        HealthOf(u).SetLife(c.lives[i]);
      }
      EXPECT_EQ(static_cast<int>(Firings().size()), c.fired[i]) << c.what << " #" << i;
    }
    for (const std::string& f : FiringNames()) EXPECT_EQ(f, "Fx:U>U") << c.what;
    u->GetSceneObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace Varnok::Testing
