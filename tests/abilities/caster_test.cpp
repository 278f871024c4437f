// Automatic casting: priorities, polling, animated casts, and the melee attack.
#include <gtest/gtest.h>

#include "abilities/caster.h"
#include "abilities/melee_attack.h"
#include "abilities/spell.h"
#include "engine/core/type_impl.h"
#include "effects/unit_effect.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {

// Records every firing as "<effect object>:<source>><target>".
class RecordEffect : public Combat::Effects::UnitEffect {
  VARNOK_OBJECT(RecordEffect, Combat::Effects::UnitEffect)
 public:
  // The list is a function-local static, so it lives for the whole test program and is shared by
  // every RecordEffect. Entries stay until something clears it, which is why the fixture's
  // constructor does so, and why a test that loops over cases clears it again for each case.
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }
  // The source may be null and is then written as "-". The target must be a real unit, since its
  // name is read without a test.
  void Create(Combat::Unit* source, Combat::Unit* target) override {
    Log().push_back(GetSceneObject()->GetName() + ":" + (source ? source->GetSceneObject()->GetName() : "-") + ">" +
                    target->GetSceneObject()->GetName());
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};
VARNOK_DEFINE_TYPE(RecordEffect)

namespace {

using Combat::Unit;
using Combat::Abilities::AutoSpell;
using Combat::States::StateType;

class CasterTest : public CombatTest {
 protected:
  // Touches the type before a test spawns JSON that names "RecordEffect" as a string, and empties
  // the log left by the test before.
  CasterTest() {
    RecordEffect::StaticType();
    RecordEffect::Log().clear();
  }
  // A child spell object: an AutoSpell (or `type`) whose cast effect records.
  static json SpellChild(const std::string& name, int priority, json extra = json::object(),
                         const std::string& type = "AutoSpell") {
    // The effect reference is a path that starts at the caster: spell "One" refers to "One/Fx",
    // the child built below. Name and path must change together.
    json spell = {{"type", type}, {"priority", priority}, {"castEffect", {{"ref", name + "/Fx"}, {"type", "RecordEffect"}}}};
    // Merged last and at the top level, so a key in `extra` replaces the default of the same name
    // as a whole.
    spell.update(extra);
    return {{"name", name},
            {"components", {spell}},
            {"children", {{{"name", "Fx"}, {"components", {{{"type", "RecordEffect"}}}}}}}};
  }
  // Spawns an ALLY fighter at x = 0 whose own target search is off, so a fight starts only when a
  // test raises the event itself. `children` must be a JSON array of spell objects.
  Unit* Caster(json children, float pollInterval = 0.5f) {
    json j = Fighter("Caster", "ALLY", 0);
    Comp(j, "Melee")["findInterval"] = 0;
    j["components"].push_back({{"type", "Caster"}, {"pollInterval", pollInterval}});
    j["children"] = std::move(children);
    return SpawnUnit(j);
  }
  // Gives the spells in the order the caster holds them, which is the order it tries them in.
  static std::vector<std::string> SpellNames(Unit* u) {
    std::vector<std::string> names;
    for (const auto& s : u->GetCaster()->GetSpells()) names.push_back(s.Get()->GetSceneObject()->GetName());
    return names;
  }
};

// A lower number comes first, and equal numbers keep their child order: 5, 1, 5 becomes One,
// FirstFive, SecondFive.
TEST_F(CasterTest, SpellsAreTriedInPriorityOrder) {
  Unit* u = Caster({SpellChild("FirstFive", 5), SpellChild("One", 1), SpellChild("SecondFive", 5)});
  EXPECT_EQ(SpellNames(u), (std::vector<std::string>{"One", "FirstFive", "SecondFive"}));
  // "One" has no charges left: the poll moves on to the next, and casts one spell only.
  auto* one = u->GetTransform().Find("One")->GetSceneObject();
  auto* charge = one->AddComponent<Combat::Charge>();
  one->GetComponent<AutoSpell>()->charge = charge;
  one->GetComponent<AutoSpell>()->cost = 1;
  Step();
  // The effect objects of all three spells are named "Fx", so this entry shows that exactly one
  // cast took place and that the caster was its own target.
  EXPECT_EQ(RecordEffect::Log(), std::vector<std::string>{"Fx:Caster>Caster"});
  // The list is checked without a step in between: turning off a spell's object must take it out
  // of the list at once.
  u->GetTransform().Find("FirstFive")->GetSceneObject()->SetActive(false);
  EXPECT_EQ(SpellNames(u), (std::vector<std::string>{"One", "SecondFive"}));
}

// A step lasts 0.02 s, so the default interval of 0.5 s is 25 steps. The first poll comes in step
// 1, the next ones in steps 26 and 51.
TEST_F(CasterTest, PollsAtOnceThenEveryInterval) {
  Unit* u = Caster(json::array({SpellChild("Spell", 0)}));
  std::vector<int> castSteps;
  for (int step = 1; step <= 60; ++step) {
    size_t before = RecordEffect::Log().size();
    Step();
    if (RecordEffect::Log().size() > before) castSteps.push_back(step);
  }
  EXPECT_EQ(castSteps, (std::vector<int>{1, 26, 51}));
  EXPECT_DOUBLE_EQ(u->GetCaster()->GetLastPollTime(), 51 * 0.02);
}

// The strike at 0.3 s is 15 steps after the cast and completion at 0.8 s is 40. A cast in step 1
// fires in 16 and ends in 41. With a 1 s interval the next poll is in step 51 and fires in 66.
// With 0.02 s the next cast starts in step 41 itself and fires in 56, so "idle" is not seen after
// any step.
TEST_F(CasterTest, AnimatedCastFiresAtTheStrikeAndBlocksPolling) {
  json anim = {{"animationParam", {{"action", "cast"}, {"strikePoint", 0.3}, {"completedPoint", 0.8}}}};
  struct Case {
    float pollInterval;
    std::vector<int> castSteps;
    int idleStep;  // 0: the next cast starts in the step the last one completes
  } cases[] = {{1.0f, {16, 66}, 41}, {0.02f, {16, 56}, 0}};
  for (const Case& c : cases) {
    RecordEffect::Log().clear();
    Unit* u = Caster(json::array({SpellChild("Spell", 0, anim)}), c.pollInterval);
    u->GetTransform().SetPosition({0, 0, 100 * c.pollInterval});
    // The actor runs before the caster here: the clock starts on the step after the cast.
    std::vector<int> castSteps;
    int idleStep = 0;
    double firstPoll = 0;
    for (int step = 1; step <= 70; ++step) {
      size_t before = RecordEffect::Log().size();
      Step();
      if (RecordEffect::Log().size() > before) castSteps.push_back(step);
      if (!idleStep && u->GetActor()->GetCurrentAnimation().action == "idle") idleStep = step;
      if (step == 1) firstPoll = u->GetCaster()->GetLastPollTime();
      // Step 40 is the last one before completion. The check matters most for the 0.02 s interval,
      // where dozens of polls would otherwise have come due.
      if (step == 40) {
        EXPECT_DOUBLE_EQ(u->GetCaster()->GetLastPollTime(), firstPoll);  // no poll while blocking
      }
    }
    EXPECT_EQ(castSteps, c.castSteps) << c.pollInterval;
    EXPECT_EQ(idleStep, c.idleStep) << c.pollInterval;
    // Stops this unit from casting into the shared log while the next case runs.
    u->GetSceneObject()->SetActive(false);
  }
}

TEST_F(CasterTest, SpellsRefuseWhileThePriceCannotBePaidOrTheUnitIsDead) {
  json cd = {{"type", "Cooldown"}, {"cooldown", 1}, {"resetOnInit", true}};
  json spell = SpellChild("Spell", 0);
  spell["components"].push_back(cd);
  Unit* u = Caster(json::array({spell}), 0.02f);
  auto* s = u->GetTransform().Find("Spell")->GetSceneObject()->GetComponent<AutoSpell>();
  ASSERT_TRUE(s->cooldown.Get());  // found on its own object
  EXPECT_FALSE(s->CanCast());
  // 49 steps are 0.98 s, just short of the 1 s cooldown that started full.
  Step(49);
  EXPECT_TRUE(RecordEffect::Log().empty());
  Step(1);  // ready after 1 s; cast on the same step's poll or the next
  Step(1);
  EXPECT_EQ(RecordEffect::Log().size(), 1u);
  s->cooldown.Get()->Boost(5);
  Step();
  // Both checks follow without a step: death must block the spell and switch off the caster
  // immediately.
  HealthOf(u).SetLife(0);
  EXPECT_FALSE(s->CanCast());
  EXPECT_FALSE(u->GetCaster()->IsEnabled());
}

TEST_F(CasterTest, MeleeAttackWaitsUntilTheFightersHaveMet) {
  // `effect` is what lands on the opponent, while `castEffect` still fires on the caster. The
  // "Hit" child added next is the object this reference points to.
  json attack = SpellChild("Attack", 0, {{"effect", {{"ref", "Attack/Hit"}, {"type", "RecordEffect"}}}}, "MeleeAttack");
  attack["children"].push_back({{"name", "Hit"}, {"components", {{{"type", "RecordEffect"}}}}});
  Unit* a = Caster(json::array({attack}), 0.02f);
  json ej = Fighter("Enemy", "ENEMY", 3);
  Comp(ej, "Melee")["findInterval"] = 0;
  Unit* b = SpawnUnit(ej);
  // Neither fighter searches, so the event is raised by hand to start the engagement. They stand 3
  // apart and have to walk first.
  MeleeOf(a).TargetFoundEvent.Raise(b);
  ASSERT_EQ(a->GetState(), StateType::ENGAGED);
  auto* spell = a->GetTransform().Find("Attack")->GetSceneObject()->GetComponent<AutoSpell>();
  EXPECT_FALSE(spell->CanCast());  // still walking
  int firstHit = 0;
  // Stops at the first firing, so the log holds a single cast when it is compared below. The limit
  // of 100 steps keeps a spell that does not fire from looping forever.
  for (int step = 1; step <= 100 && !firstHit; ++step) {
    Step();
    if (!RecordEffect::Log().empty()) firstHit = step;
  }
  EXPECT_GT(firstHit, 5);
  EXPECT_TRUE(MeleeOf(a).IsNearTarget());
  // The hit on the opponent comes before the cast effect.
  EXPECT_EQ(RecordEffect::Log(), (std::vector<std::string>{"Hit:Caster>Enemy", "Fx:Caster>Caster"}));
}

}  // namespace
}  // namespace Varnok::Testing
