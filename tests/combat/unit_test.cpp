// Stats, teams and layers, and the unit's state bookkeeping.
#include <gtest/gtest.h>

#include <limits>

#include "abilities/caster.h"
#include "combat/dummy_unit.h"
#include "combat/float_attribute.h"
#include "combat/team.h"
#include "effects/effect.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::FloatAttribute;
using Combat::Team;
using Combat::TeamLayers;
using Combat::States::StateType;

// These tests pin the arithmetic and change events of FloatAttribute, the bit layout of the team
// layers, and how a spawned unit keeps its team, named effects, cached components and state. The
// attribute and layer tests work on plain values. The unit tests build a fighter as JSON, edit
// that JSON, and only then spawn it, because the edits must be in place when the unit is made.
// Event handlers record what they see while the event is being raised, so the tests check the
// moment of an announcement as well as its number.
struct ActualCase {
  float base, scale, delta, lower, upper, expected;
};

TEST(FloatAttributeTest, ActualValueIsClampedProduct) {
  const float inf = std::numeric_limits<float>::infinity();
  const ActualCase cases[] = {
      {10, 1.5f, -20, 0, inf, 0},     // -5 clamps to the lower bound
      {10, 1.5f, 2, 0, inf, 17},      // in bounds
      {10, 2, 0, 0, 15, 15},          // above the upper bound
      {-3, 1, 0, -10, inf, -3},       // negative allowed by the bounds
      {5, 1, 0, 8, 6, 8},             // crossed bounds: the lower one is tested first
  };
  for (const ActualCase& c : cases) {
    FloatAttribute a;
    a.baseValue = c.base;
    a.scale = c.scale;
    a.delta = c.delta;
    a.bounds = {c.lower, c.upper};
    EXPECT_FLOAT_EQ(a.GetActualValue(), c.expected) << c.base << " x " << c.scale << " + " << c.delta;
  }
}

TEST(FloatAttributeTest, ApplyAndRemoveRestoreAndAlwaysAnnounce) {
  FloatAttribute a(10);
  std::vector<float> seen;
  a.ChangedEvent.Add(Engine::Delegate<float>::Lambda([&](float v) { seen.push_back(v); }));
  // A neutral modifier adds 0 to the base and the delta and multiplies the scale by 1, so the
  // actual value stays (10 + 0) * 1 + 0 = 10 in both announcements.
  FloatAttribute m;
  m.baseValue = 0;
  m.delta = 0;
  m.scale = 1;  // changes nothing, still announced twice
  a.Apply(m);
  a.Remove(m);
  EXPECT_EQ(seen, (std::vector<float>{10, 10}));

  FloatAttribute boost;
  boost.baseValue = 4;
  boost.delta = 3;
  boost.scale = 2;
  a.Apply(boost);
  EXPECT_FLOAT_EQ(a.GetActualValue(), 31);  // (10 + 4) * 2 + 3
  // Removing must undo each part on its own: base 14 back to 10, delta 3 back to 0, scale 2 back
  // to 1. Checking only the actual value could hide two errors that cancel out.
  a.Remove(boost);
  EXPECT_FLOAT_EQ(a.baseValue, 10);
  EXPECT_FLOAT_EQ(a.delta, 0);
  EXPECT_FLOAT_EQ(a.scale, 1);
  // Two Apply and Remove pairs give four announcements, one for each call.
  EXPECT_EQ(seen.size(), 4u);
}

TEST(FloatAttributeTest, SettersAnnounceOnlyChanges) {
  FloatAttribute a(10);
  int raised = 0;
  a.ChangedEvent.Add(Engine::Delegate<float>::Lambda([&](float) { ++raised; }));
  // A fresh attribute already has base 10, delta 0 and scale 1, so these three calls write the
  // values that are there.
  a.SetBaseValue(10);
  a.SetDelta(0);
  a.SetScale(1);
  EXPECT_EQ(raised, 0);
  a.SetBaseValue(12);
  a.SetDelta(1);
  a.SetScale(3);
  EXPECT_EQ(raised, 3);
  // 12 * 3 + 1 = 37: the scale multiplies the base and leaves the delta alone.
  EXPECT_FLOAT_EQ(a.GetActualValue(), 37);
}

TEST(TeamLayersTest, LayersAndMasks) {
  EXPECT_EQ(TeamLayers::GetLayer(Team::ALLY), 8);
  EXPECT_EQ(TeamLayers::GetLayer(Team::ENEMY), 9);
  EXPECT_EQ(TeamLayers::GetLayer(Team::NEUTRAL), 10);
  // A mask is one bit at the layer's number: 1 << 9 = 512. The three teams together give 256 + 512
  // + 1024 = 1792.
  EXPECT_EQ(TeamLayers::GetMask(Team::ENEMY), 512);
  EXPECT_EQ(TeamLayers::allMask, 1792);
  // Inversion stays within the team layers: 1792 without 256 leaves 1536, and -1, which has all
  // bits set, leaves 0.
  EXPECT_EQ(TeamLayers::InvertMask(256), 1536);
  EXPECT_EQ(TeamLayers::InvertMask(-1), 0);
  EXPECT_EQ(TeamLayers::InvertMask(1 | 512), 1280);  // bits outside the team layers drop
  EXPECT_THROW(TeamLayers::GetLayer(Team::SELF), std::invalid_argument);
}

using UnitTest = CombatTest;

TEST_F(UnitTest, TeamChangeAnnouncesTheOldTeamThenMovesLayer) {
  Combat::Unit* u = SpawnUnit(Fighter("U", "ENEMY", 0));
  EXPECT_EQ(u->GetSceneObject()->GetLayer(), 9);
  std::vector<Team> seen;
  // The handler asks the unit for its team during the call, so ENEMY in the list proves that the
  // event comes before the new team is stored.
  u->TeamChangedEvent.Add(Engine::Delegate<Combat::Unit*>::Lambda([&](Combat::Unit* x) { seen.push_back(x->GetTeam()); }));
  u->SetTeam(Team::ALLY);
  EXPECT_EQ(seen, std::vector<Team>{Team::ENEMY});
  EXPECT_EQ(u->GetSceneObject()->GetLayer(), 8);
  // The layer is moved by hand so that the next call, which changes no team, still has something
  // to put right.
  u->GetSceneObject()->SetLayer(0);
  u->SetTeam(Team::ALLY);  // same team: nothing raised, layer put back
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(u->GetSceneObject()->GetLayer(), 8);
  EXPECT_THROW(u->SetTeam(Team::SELF), std::invalid_argument);
  // The refused call must leave the earlier team in place.
  EXPECT_EQ(u->GetTeam(), Team::ALLY);
}

TEST_F(UnitTest, NamedEffectsFillTheMapAndDuplicatesAreReported) {
  json j = Fighter("U", "ALLY", 0);
  j["children"] = {{{"name", "Fx1"}, {"components", {{{"type", "DealDamage"}}}}},
                   {{"name", "Fx2"}, {"components", {{{"type", "DealDamage"}}}}}};
  // Three entries give two names: the second "hit" is reported and dropped, so the first one wins.
  // Fx2 also appears under "heal", which shows that sharing one effect between names is allowed.
  Comp(j, "RegularUnit")["namedEffects"] = {{{"name", "hit"}, {"effect", "Fx1"}},
                                            {{"name", "hit"}, {"effect", "Fx2"}},
                                            {{"name", "heal"}, {"effect", "Fx2"}}};
  Combat::Unit* u = SpawnUnit(j);
  ASSERT_EQ(u->effects.size(), 2u);
  EXPECT_EQ(u->effects["hit"].Get()->GetSceneObject()->GetName(), "Fx1");
  EXPECT_EQ(u->effects["heal"].Get()->GetSceneObject()->GetName(), "Fx2");
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "duplicate named effect 'hit'"));
}

TEST_F(UnitTest, ComponentAccessorsFindAndForget) {
  Combat::Unit* u = SpawnUnit(Fighter("U", "ALLY", 0));
  ASSERT_NE(u->GetMover(), nullptr);
  EXPECT_EQ(u->GetCaster(), nullptr);
  Engine::Object::Destroy(u->GetMover());
  // The accessor is asked again after a step, when it must return null and not the destroyed mover
  // it found before.
  Step();
  EXPECT_EQ(u->GetMover(), nullptr);
  // GetCaster returned null above, and that answer must not stick once a caster is added.
  u->GetSceneObject()->AddComponent<Combat::Components::Caster>();
  EXPECT_NE(u->GetCaster(), nullptr);  // looked up again
}

TEST_F(UnitTest, DummyStaysDefaultWhateverHappens) {
  json j = Fighter("D", "ENEMY", 0);
  // Only the component's type is swapped, so the dummy keeps the rest of the fighter's setup,
  // including its health.
  Comp(j, "RegularUnit")["type"] = "DummyUnit";
  Combat::Unit* d = SpawnUnit(j);
  EXPECT_EQ(d->GetState(), StateType::DEFAULT);
  HealthOf(d).SetLife(0);
  d->NotifyMove();
  d->NotifyDied();
  d->GetSceneObject()->SetActive(false);
  d->GetSceneObject()->SetActive(true);
  EXPECT_EQ(d->GetState(), StateType::DEFAULT);
  EXPECT_FALSE(HealthOf(d).IsDead());  // re-enabling revived it
  // The list is compared whole and in order: one error for each of the two notifications, and none
  // from setting life to 0 or from toggling the object.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"unhandled move message", "unhandled died message"}));
}

}  // namespace
}  // namespace Varnok::Testing
