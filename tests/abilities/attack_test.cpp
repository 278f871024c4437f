// Ranged, chain and tracking attacks: when they may fire, whom they pick and
// in which order their effects land.
#include <gtest/gtest.h>

#include "abilities/caster.h"
#include "abilities/chain_attack.h"
#include "abilities/ranged_attack.h"
#include "abilities/tracking_attack.h"
#include "tests/combat/combat_fixture.h"
#include "tests/effects/effect_probes.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::Abilities::RangedAttack;
using Combat::States::StateType;

class AttackTest : public CombatTest {
 protected:
  // The tests compare the whole firing list, so it has to start empty.
  AttackTest() {
    HitProbe::StaticType();
    Firings().clear();
  }
  // Builds the JSON of a child object with a single component, a HitProbe unless told otherwise.
  static json Child(const std::string& name, const std::string& type = "HitProbe") {
    return {{"name", name}, {"components", {{{"type", type}}}}};
  }
  // A shooter at the origin with BaseRange 1 and the attack on its child
  // "Attack"; the attack's effects refer to probes under "Attack" by name,
  // and "Enemies" / "Nearest" on the root are there to filter and sort.
  Unit* Shooter(json attack, std::vector<std::string> probes, json extraComponents = json::array()) {
    // Builds the tower as JSON and spawns it. The cast effect and the sorter are filled in here,
    // so a test's attack only gives what it varies. A probe an effect refers to as "Attack/Hit"
    // must also be listed in `probes` as "Hit", or there is no such child.
    json j = Fighter("Tower", "ALLY", 0);
    Comp(j, "Melee")["findInterval"] = 0;
    Comp(j, "RegularUnit")["baseRange"] = {{"baseValue", 1}};
    // The tests cast by hand; the tracking test, which needs the caster to act by itself, raises
    // this interval to 0.1 afterwards.
    j["components"].push_back({{"type", "Caster"}, {"pollInterval", 0}});
    j["components"].push_back({{"type", "SorterExpression"}, {"expressions", {{{"type", "PROXIMITY"}}}}});
    // Because of this effect a successful cast first records "Cast:Tower>Tower", ahead of the
    // hits.
    attack["castEffect"] = {{"ref", "Attack/Cast"}};
    attack["targetSorter"] = {{"ref", ""}, {"type", "SorterExpression"}};
    json children = json::array({Child("Cast")});
    for (const std::string& p : probes) children.push_back(Child(p));
    json attackObj = {{"name", "Attack"}, {"components", {attack}}, {"children", children}};
    // Extra components land on the attack's own object, beside the attack, as the Cooldown of the
    // tracking test does.
    for (json& c : extraComponents) attackObj["components"].push_back(c);
    j["children"] = {attackObj,
                     {{"name", "Enemies"},
                      {"components",
                       {{{"type", "FilterExpression"},
                         {"orExpressions", {{{"atomExpressions", {{{"type", "TEAM"}, {"value", "ENEMY"}}}}}}}}}}}};
    return SpawnUnit(j);
  }
  Unit* Foe(const std::string& name, float x, const std::string& team = "ENEMY") {
    json j = Fighter(name, team, x);
    Comp(j, "Melee")["findInterval"] = 0;
    return SpawnUnit(j);
  }
  // Looks the attack up by the child name Shooter gives it; T must be the class the test put in
  // the JSON type.
  template <class T = RangedAttack>
  static T* AttackOf(Unit* u) {
    return u->GetTransform().Find("Attack")->GetSceneObject()->GetComponent<T>();
  }
};

// The foe at 2 is well within reach, so only the unit's state and the flag decide. The ENGAGED
// case sets castWhileMoving and still expects no shot: the flag opens MOVING alone.
TEST_F(AttackTest, RangedAttackFiresFromDefaultAndFromMovingOnlyWhenAllowed) {
  Foe("Foe", 2);
  struct Case {
    StateType state;
    bool castWhileMoving;
    bool fires;
  } cases[] = {{StateType::DEFAULT, false, true},
               {StateType::ENGAGED, true, false},
               {StateType::MOVING, false, false},
               {StateType::MOVING, true, true}};
  for (const Case& c : cases) {
    json attack = {{"type", "RangedAttack"}, {"range", 4}, {"castWhileMoving", c.castWhileMoving},
                   {"targetFilter", {{"ref", "Enemies"}}}, {"effect", {{"ref", "Attack/Hit"}}}};
    Unit* tower = Shooter(attack, {"Hit"});
    // A fresh unit is already in DEFAULT, so no transition is made for it; the assertion below
    // confirms the state in both cases.
    if (c.state != StateType::DEFAULT) tower->MakeTransition(c.state);
    ASSERT_EQ(tower->GetState(), c.state);
    EXPECT_EQ(AttackOf(tower)->CanCast(), c.fires) << int(c.state) << c.castWhileMoving;
    tower->GetSceneObject()->SetActive(false);
  }
}

// The tower is its own nearest candidate, at distance 0. With a limit of 3 and itself excluded it
// must still hit U1, U2 and U3: cutting the list to three before dropping itself would leave just
// U1 and U2. When it may hit itself, it takes one of the three places, and a limit of 0 means
// none.
TEST_F(AttackTest, RangedAttackMakesRoomForItselfAndKeepsMaxTargets) {
  for (int i = 1; i <= 4; ++i) Foe("U" + std::to_string(i), static_cast<float>(i));
  Foe("TooFar", 5.5f);
  struct Case {
    const char* what;
    int maxTargets;
    bool excludeSelf;
    bool enemiesOnly;  // the tower itself cannot be found
    std::vector<std::string> hits;
  } cases[] = {
      {"itself among the four found", 3, true, false, {"U1", "U2", "U3"}},
      {"not among them", 3, true, true, {"U1", "U2", "U3"}},
      {"no limit", 0, true, false, {"U1", "U2", "U3", "U4"}},
      {"itself counts when allowed", 3, false, false, {"Tower", "U1", "U2"}},
  };
  for (const Case& c : cases) {
    Firings().clear();
    json attack = {{"type", "RangedAttack"}, {"range", 4}, {"maxTargets", c.maxTargets},
                   {"excludeSelf", c.excludeSelf}, {"effect", {{"ref", "Attack/Hit"}}}};
    // Without this filter the tower, an ALLY, is found together with the foes.
    if (c.enemiesOnly) attack["targetFilter"] = {{"ref", "Enemies"}};
    Unit* tower = Shooter(attack, {"Hit"});
    ASSERT_TRUE(tower->GetCaster()->CastSpell(AttackOf(tower))) << c.what;
    // The cast effect lands first, then the hits from the nearest target outwards.
    std::vector<std::string> expected = {"Cast:Tower>Tower"};
    for (const std::string& h : c.hits) expected.push_back("Hit:Tower>" + h);
    EXPECT_EQ(FiringNames(), expected) << c.what;
    EXPECT_EQ(AttackOf(tower)->GetCount(), 0) << c.what;
    // Towers of earlier cases stand at the same spot; left active, they would be found at distance
    // 0 by the unfiltered cases and spoil the expected hits.
    tower->GetSceneObject()->SetActive(false);
  }
}

// Four targets need one first effect and three hops, but only two chain effects are given, so the
// hops use Hop1, Hop2 and Hop2 again. The source of a hop is the target before it, not the tower.
TEST_F(AttackTest, ChainJumpsFromEachTargetToTheNextAndRepeatsTheLastHop) {
  std::vector<Unit*> foes;
  for (int i = 1; i <= 4; ++i) foes.push_back(Foe("U" + std::to_string(i), static_cast<float>(i)));
  json attack = {{"type", "ChainAttack"},
                 {"range", 4},
                 {"maxTargets", 4},
                 {"targetFilter", {{"ref", "Enemies"}}},
                 {"effect", {{"ref", "Attack/First"}}},
                 {"chainEffects", {{{"ref", "Attack/Hop1"}}, {{"ref", "Attack/Hop2"}}}}};
  Unit* tower = Shooter(attack, {"First", "Hop1", "Hop2"});
  auto* chain = AttackOf<Combat::Abilities::ChainAttack>(tower);
  ASSERT_TRUE(tower->GetCaster()->CastSpell(chain));
  EXPECT_EQ(FiringNames(), (std::vector<std::string>{"Cast:Tower>Tower", "First:Tower>U1", "Hop1:U1>U2", "Hop2:U2>U3",
                                                     "Hop2:U3>U4"}));

  // A target gone between the choice and the cast is skipped; the hop after
  // it comes from nobody.
  Firings().clear();
  // CanCast makes the choice of targets that Cast then uses, which leaves a gap between the two in
  // which a target can vanish.
  ASSERT_TRUE(chain->CanCast());
  // Destroys U2 at once, so it is already gone when Cast runs. Its place in the chain still
  // counts: the hop to U3 uses Hop2, not Hop1, and has an empty source.
  Engine::Object::DestroyImmediate(foes[1]->GetSceneObject());
  chain->Cast();
  EXPECT_EQ(FiringNames(),
            (std::vector<std::string>{"Cast:Tower>Tower", "First:Tower>U1", "Hop2:->U3", "Hop2:U3>U4"}));
}

// With a duration of 3 and a cooldown of 1 the attack hits four times, then fires its finish
// effect on the tower in place of a fifth hit, and starts over with the same foe.
TEST_F(AttackTest, TrackingHoldsOneTargetForItsDurationThenLooksAgain) {
  Unit* foe = Foe("Foe", 3);
  // Keeps the foe alive for the whole run, so the tracking can end only because its time is up.
  HealthOf(foe).invincible = true;
  json attack = {{"type", "TrackingAttack"}, {"duration", 3}, {"range", 4}, {"targetFilter", {{"ref", "Enemies"}}},
                 {"effect", {{"ref", "Attack/Hit"}}}, {"finishEffect", {{"ref", "Attack/Done"}}}};
  Unit* tower = Shooter(attack, {"Hit", "Done"}, {{{"type", "Cooldown"}, {"cooldown", 1}}});
  // At 50 physics steps a second a poll comes every 5 steps, the gap expected between the finish
  // effect and the next hit.
  tower->GetCaster()->pollInterval = 0.1f;
  long long start = Engine::Time::PhysicsStepCount();
  // 230 steps are 4.6 seconds, enough for the second tracking's first hit but too short for
  // another one; the lists below must hold exactly six entries.
  Step(230);  // through the first hit after the tracking ended
  std::vector<std::string> kinds;
  std::vector<long long> steps;
  for (const Firing& f : Firings())
    if (f.effect != "Cast") {
      kinds.push_back(f.effect + ":" + f.source + ">" + f.target);
      steps.push_back(f.step - start);
    }
  EXPECT_EQ(kinds, (std::vector<std::string>{"Hit:Tower>Foe", "Hit:Tower>Foe", "Hit:Tower>Foe", "Hit:Tower>Foe",
                                             "Done:Tower>Tower", "Hit:Tower>Foe"}));
  ASSERT_EQ(steps.size(), 6u);
  long long every = steps[1] - steps[0];  // the cooldown, rounded to polls
  EXPECT_EQ(steps[2] - steps[1], every);
  EXPECT_EQ(steps[3] - steps[2], every);
  EXPECT_EQ(steps[4] - steps[3], every);  // ready again, but the time is up: no hit
  EXPECT_EQ(steps[5] - steps[4], 5);      // the next poll finds a target again
  EXPECT_EQ(MoverOf(tower).target.Get(), &foe->GetTransform());  // it follows what it tracks
}

}  // namespace
}  // namespace Varnok::Testing
