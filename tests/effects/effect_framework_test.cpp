// The three fire operations, their exception boundary, and the group, chance
// and named composites.
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/chance_effect.h"
#include "effects/group_effect.h"
#include "effects/named_effect.h"
#include "effects/persistent_effect.h"
#include "effects/unit_table_effects.h"
#include "engine/core/random.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {
namespace {

using Combat::Unit;
using Combat::Effects::LocationEffect;
using Combat::Effects::SimpleEffect;
using Combat::Effects::UnitEffect;

// Fires effects built from recording probes through the static Create functions and compares the
// shared firing log with the expected sequence. Single firings come first, then composites that
// pick their children by list, by weighted draw or by name, and last a cycle that has to be
// stopped. The log is a function-local static: the fixture empties it through RegisterProbes, and
// a test that compares a second phase on its own clears it in between. Exceptions do not reach the
// tests; they are checked through the debug log.
class EffectFrameworkTest : public FxWorld {};

TEST_F(EffectFrameworkTest, FireOperationsSkipMissingEffectsAndTargets) {
  Unit* a = Stand("A");
  Unit* b = Stand("B", "ENEMY", 2);
  Unit* gone = Stand("Gone", "ENEMY", 4);
  auto* hit = Template<ProbeUnitEffect>({{"name", "Hit"}, {"components", {{{"type", "ProbeUnitEffect"}}}}});
  auto* spot = Template<ProbeLocationEffect>({{"name", "Spot"}, {"components", {{{"type", "ProbeLocationEffect"}}}}});
  auto* self = Template<ProbeSimpleEffect>({{"name", "Self"}, {"components", {{{"type", "ProbeSimpleEffect"}}}}});
  // The handle has to be taken before the destroy. After the step it reads null, which the
  // assertion confirms, so the third call below really passes a lost target; the raw pointer is
  // not used again.
  Engine::Ref<Unit> goneRef(gone);
  Engine::Object::Destroy(gone->GetSceneObject());
  Step();
  ASSERT_EQ(goneRef.Get(), nullptr);

  UnitEffect::Create(nullptr, a, b);
  UnitEffect::Create(hit, a, nullptr);
  UnitEffect::Create(hit, a, goneRef.Get());
  LocationEffect::Create(nullptr, a, {1, 0, 1});
  // The cast gives the null a type, so that overload resolution sees an effect here and not just
  // any pointer.
  SimpleEffect::Create(static_cast<SimpleEffect*>(nullptr), a);
  EXPECT_TRUE(Firings().empty());

  // The source may always be missing.
  UnitEffect::Create(hit, nullptr, b);
  LocationEffect::Create(spot, nullptr, {1, 2, 3});
  SimpleEffect::Create(self, nullptr);
  // In "Hit:->B" the dash is NameOf's text for a null source and ">" is the separator. The simple
  // probe records an empty target, which leaves "Self:->".
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Hit:->B", "Spot:->(1,2,3)", "Self:->"}));
}

TEST_F(EffectFrameworkTest, AFailingChildIsLoggedAndTheNextOneStillFires) {
  Unit* a = Stand("A");
  Unit* b = Stand("B", "ENEMY", 2);
  // The order under test is that of the "effects" list. The children are found by name through
  // Ref, so their own order under the template does not matter.
  auto* group = Tree<Combat::Effects::UnitGroupEffect>(
      {{"type", "UnitGroupEffect"},
       {"effects", {Ref("First", "ProbeUnitEffect"), Ref("Throw", "ThrowingEffect"), Ref("Second", "ProbeUnitEffect")}}},
      {{"First", "ProbeUnitEffect"}, {"Throw", "ThrowingEffect"}, {"Second", "ProbeUnitEffect"}});
  UnitEffect::Create(group, a, b);
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"First:A>B", "Second:A>B"}));
  EXPECT_TRUE(Logged("LogException Effect=Throw, Target=B\nboom"));

  // Taken from the group's child, the effect keeps the object name "Throw", which the messages
  // below print.
  auto* thrower = group->GetTransform().Find("Throw")->GetSceneObject()->GetComponent<ThrowingEffect>();
  log.Clear();
  LocationEffect::Create(thrower, a, {0, 0, 0});
  SimpleEffect::Create(thrower, nullptr);
  // Neither firing has a target unit, so the "Target=" part is absent. Comparing the whole list
  // also shows that nothing else was logged at this level.
  EXPECT_EQ(log.Messages(Engine::LogLevel::Debug),
            (std::vector<std::string>{"LogException Effect=Throw\nboom", "LogException Effect=Throw\nboom"}));
}

TEST_F(EffectFrameworkTest, WeakerKindsStandInForStrongerOnes) {
  Unit* a = Stand("A");
  Unit* b = Stand("B", "ENEMY", 3);
  auto* self = Template<ProbeSimpleEffect>({{"name", "Self"}, {"components", {{{"type", "ProbeSimpleEffect"}}}}});
  UnitEffect::Create(self, a, b);  // the target is ignored entirely
  LocationEffect::Create(self, a, {5, 0, 5});
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Self:A>", "Self:A>"}));

  // Fired on a unit, a location effect takes the unit's position of that
  // moment and does not follow the unit afterwards.
  Firings().clear();
  auto* later = Tree<Combat::Effects::LocationPersistentEffect>(
      {{"type", "LocationPersistentEffect"}, {"count", 1}, {"delay", 0.1}, {"effect", Ref("Spot", "ProbeLocationEffect")}},
      {{"Spot", "ProbeLocationEffect"}});
  UnitEffect::Create(later, a, b);
  // B moves after the firing but before the delay of 0.1 s (5 steps) is over, so a recorded x of 3
  // means the position was captured and 10 would mean it was followed.
  b->GetTransform().SetPosition({10, 0, 0});
  Step(10);
  ASSERT_EQ(Firings().size(), 1u);
  EXPECT_EQ(Firings()[0].position, Engine::Vector3(3, 0, 0));
}

TEST_F(EffectFrameworkTest, ChanceWeightsArePercentPointsOfAFixedHundred) {
  // A type with nothing but a weight is enough for ChanceEntryFor, so the rule is tested without
  // building effects.
  struct Entry {
    int32_t weight;
  };
  // The weights are summed in order and the first sum that reaches the draw wins. For 30 and 20
  // the sums are 30 and 50: draw 30 is still entry 0, 31 to 50 are entry 1, and 51 upward fires
  // nothing. For 80 and 80 the second sum passes 100, so entry 1 gets only 81 to 100. A weight of
  // 0 is not hit even by draw 1.
  struct Case {
    std::vector<Entry> weights;
    std::vector<std::pair<int, int>> drawToEntry;  // -1: nothing fires
  } cases[] = {
      {{{30}, {20}}, {{1, 0}, {30, 0}, {31, 1}, {50, 1}, {51, -1}, {100, -1}}},
      {{{80}, {80}}, {{1, 0}, {80, 0}, {81, 1}, {100, 1}}},
      {{{0}, {100}}, {{1, 1}, {100, 1}}},
      {{}, {{1, -1}, {100, -1}}},
  };
  for (const Case& c : cases)
    for (auto [k, entry] : c.drawToEntry)
      EXPECT_EQ(Combat::Effects::ChanceEntryFor(c.weights, k), entry) << "draw " << k << " of " << c.weights.size();
}

TEST_F(EffectFrameworkTest, ChanceDrawsOncePerFiringFromTheEngineGenerator) {
  Unit* a = Stand("A");
  auto* chance = Tree<Combat::Effects::UnitChanceEffect>(
      {{"type", "UnitChanceEffect"},
       {"effects",
        {{{"weight", 30}, {"effect", Ref("Thirty", "ProbeUnitEffect")}},
         {{"weight", 20}, {"effect", Ref("Twenty", "ProbeUnitEffect")}}}}},
      {{"Thirty", "ProbeUnitEffect"}, {"Twenty", "ProbeUnitEffect"}});
  // Both generators start from the same seed, so the predictor stays in step only if each firing
  // takes exactly one draw, including those that fire nothing. Seeding comes after the template is
  // built, so the setup cannot shift the sequence.
  Engine::Random::Engine().Seed(99);
  Engine::Random predictor(99);
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    int k = predictor.Range(0, 100) + 1;
    if (k <= 30) expected.push_back("Thirty:A>A");
    else if (k <= 50) expected.push_back("Twenty:A>A");
    UnitEffect::Create(chance, a, a);
  }
  EXPECT_EQ(FiringTexts(), expected);
  // Half of the 300 draws should fire something, about 150, so the bounds leave room for chance
  // yet catch a run where nearly all or nearly none do.
  EXPECT_GT(expected.size(), 100u);  // both shares and the empty one were drawn
  EXPECT_LT(expected.size(), 200u);
}

TEST_F(EffectFrameworkTest, NamedEffectsAreLookedUpOnTheSourceAtEveryFiring) {
  json caster = Standing("A");
  caster["components"][0]["namedEffects"] = {{{"name", "strike"}, {"effect", Ref("Named/Strike", "ProbeUnitEffect")}},
                                             {{"name", "blast"}, {"effect", Ref("Named/Blast", "ProbeLocationEffect")}}};
  caster["children"] = {{{"name", "Named"},
                         {"children",
                          {{{"name", "Strike"}, {"components", {{{"type", "ProbeUnitEffect"}}}}},
                           {{"name", "Blast"}, {"components", {{{"type", "ProbeLocationEffect"}}}}}}}}};
  Unit* a = SpawnUnit(caster);
  Unit* b = Stand("B", "ENEMY", 2);
  // Each call builds a new template called "N". The log shows the name of the effect that was
  // looked up, so "N" does not appear in it.
  auto named = [&](const std::string& type, const std::string& name) {
    return Template<UnitEffect>({{"name", "N"}, {"components", {{{"type", type}, {"effectName", name}}}}});
  };
  UnitEffect::Create(named("UnitNamedEffect", "strike"), a, b);
  UnitEffect::Create(named("UnitNamedEffect", "blast"), a, b);  // a location effect is a unit effect
  UnitEffect::Create(named("UnitNamedEffect", "missing"), a, b);
  UnitEffect::Create(named("UnitNamedEffect", "strike"), nullptr, b);
  UnitEffect::Create(named("LocationNamedEffect", "strike"), a, b);  // a unit effect is no location effect
  UnitEffect::Create(named("SimpleNamedEffect", "blast"), a, b);
  // Only the first two of the six firings land. A missing name, a null source (no table to look
  // in) and an effect of the wrong kind each fire nothing.
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Strike:A>B", "Blast:A>(2,0,0)"}));

  // The table changes; the next firing follows it.
  auto* modify = Tree<Combat::Effects::ModifyNamedEffect>(
      {{"type", "ModifyNamedEffect"},
       {"effectsRemoved", {"blast"}},
       {"effectsAdded", {{{"name", "strike"}, {"effect", Ref("Other", "ProbeUnitEffect")}}}}},
      {{"Other", "ProbeUnitEffect"}});
  // The table changed is the target's: A is passed as target and the source is null.
  UnitEffect::Create(modify, nullptr, a);
  Firings().clear();
  UnitEffect* strike = named("UnitNamedEffect", "strike");
  UnitEffect::Create(strike, a, b);
  UnitEffect::Create(named("UnitNamedEffect", "blast"), a, b);
  EXPECT_EQ(FiringTexts(), (std::vector<std::string>{"Other:A>B"}));
  // The removed name is gone from the table itself, not merely left without an effect.
  EXPECT_EQ(a->GetEffects().count("blast"), 0u);
}

TEST_F(EffectFrameworkTest, ACycleInTheEffectTreeIsStoppedAndReportedOnce) {
  // "loop" names a group that fires a probe and then "loop" twice: a cycle
  // that branches, as a named-effect table changed at run time can make.
  json caster = Standing("A");
  caster["components"][0]["namedEffects"] = {{{"name", "loop"}, {"effect", Ref("Loop", "UnitGroupEffect")}}};
  caster["children"] = {
      {{"name", "Loop"},
       {"components",
        {{{"type", "UnitGroupEffect"},
          {"effects", {Ref("Loop/Tick", "ProbeUnitEffect"), Ref("Loop/Again", "UnitNamedEffect"),
                       Ref("Loop/Again", "UnitNamedEffect")}}}}},
       {"children",
        {{{"name", "Tick"}, {"components", {{{"type", "ProbeUnitEffect"}}}}},
         {{"name", "Again"}, {"components", {{{"type", "UnitNamedEffect"}, {"effectName", "loop"}}}}}}}}};
  Unit* a = SpawnUnit(caster);
  Unit* b = Stand("B", "ENEMY", 2);
  auto* loop = a->GetTransform().Find("Loop")->GetSceneObject()->GetComponent<UnitEffect>();
  UnitEffect::Create(loop, a, b);
  size_t ticks = Firings().size();
  // The two branches would double the ticks at each level: ten full levels already make 1023.
  // Staying below 1000 shows that the stop ends the whole firing and not just its deepest branch.
  EXPECT_GT(ticks, 10u);
  EXPECT_LT(ticks, 1000u);
  std::vector<std::string> lines = log.Messages(Engine::LogLevel::Debug);
  auto stops = std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.find("(a cycle?): stopped") != std::string::npos; });
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(Logged("LogException Effect=Loop, Target=B\neffects nested more than"));

  // The next firing starts afresh.
  Firings().clear();
  UnitEffect::Create(loop, a, b);
  // An equal count shows that no nesting depth is left over from the stopped firing; a leftover
  // would cut this one short.
  EXPECT_EQ(Firings().size(), ticks);
}

}  // namespace
}  // namespace Varnok::Testing::Fx
