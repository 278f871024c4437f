// API.Effect and API.Spell: effect trees and spells fired from scripts.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "abilities/location_spell.h"
#include "abilities/ranged_attack.h"
#include "abilities/spell.h"
#include "combat/charge.h"
#include "combat/cooldown.h"
#include "effects/location_effect.h"
#include "effects/simple_effect.h"
#include "tests/scripting/battle_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Effects that write down how they were fired ("source@x,y,z").
std::vector<std::string> g_fired;

// Fires effects and spells through the script API and checks the outcome on the C++ side. Probe
// effects append a line to the shared list g_fired instead of touching the battle, and tests read
// that list through Fired(), while effects that deal real damage are checked through life, damage
// dealt and charges. Objects have to be published as Lua globals before a script line can name
// them. The spell tests build on the same fixture and add a mage whose spell sits on a child
// object.
std::string NameOf(const Combat::Unit* u) { return u ? u->GetSceneObject()->GetName() : "null"; }

// The using declaration keeps the base class's other Create overloads visible, which the override
// would otherwise hide.
class ProbeLocation : public Combat::Effects::LocationEffect {
 public:
  using LocationEffect::Create;
  void Create(Combat::Unit* source, Engine::Vector3 p) override {
    g_fired.push_back(fmt::format("{0}@{1},{2},{3}", NameOf(source), p.x, p.y, p.z));
  }
};

class ProbeSimple : public Combat::Effects::SimpleEffect {
 public:
  using SimpleEffect::Create;
  // When set, Create throws before it records anything, so a failed firing leaves no line in
  // g_fired.
  bool fails = false;
  void Create(Combat::Unit* source) override {
    if (fails) throw std::runtime_error("probe broke");
    g_fired.push_back(NameOf(source));
  }
};

class LibEffectSpell : public BattleWorld {
 protected:
  // g_fired is a global that outlives the fixture, so lines left by an earlier test have to be
  // cleared here.
  LibEffectSpell() { g_fired.clear(); }
  // Hands over the list and leaves it empty, so the next call returns only what was fired in
  // between.
  std::vector<std::string> Fired() { return std::exchange(g_fired, {}); }
};

TEST_F(LibEffectSpell, UnitEffectsHitTheirTargetWithTheSourcesStats) {
  Combat::Unit* knight = SpawnUnit(UnitJson("Knight", "ALLY"), "knight");
  Combat::Unit* orc = SpawnUnit(UnitJson("Orc"), "orc");
  Engine::SceneObject* hit = MakeTemplate(R"({"name": "Hit", "components": [
      {"type": "DealDamage", "damage": {"trueDamage": {"baseValue": 30}}, "ignoreMiss": true}]})");
  SetGlobal("hit", hit);
  // Has neither a unit nor an effect, so it can serve both as a bad target and as a bad effect.
  SetGlobal("plain", Engine::SceneObject::Create("Plain"));
  Run("API.Effect.CreateOnUnit(hit, knight, orc)");
  EXPECT_FLOAT_EQ(HealthOf(orc).GetLife(), 90.0f);  // 20 taken by the shield
  // The full 30 is credited, including the part the shield took. The total staying at 30 further
  // down shows that the later calls dealt nothing.
  EXPECT_FLOAT_EQ(knight->GetDamageDealt(), 30.0f);
  // Nothing for a missing target, an object without an effect, or a
  // destroyed target.
  Run("API.Effect.CreateOnUnit(hit, knight, nil) API.Effect.CreateOnUnit(hit, knight, plain) "
      "API.Effect.CreateOnUnit(plain, knight, orc)");
  Engine::Object::DestroyImmediate(orc->GetSceneObject());
  // The Lua global still refers to the destroyed unit, so this passes a stale reference, which is
  // a different case from nil above.
  Run("API.Effect.CreateOnUnit(hit, knight, orc)");
  EXPECT_FLOAT_EQ(knight->GetDamageDealt(), 30.0f);
}

TEST_F(LibEffectSpell, LocationAndSimpleEffects) {
  SpawnUnit(UnitJson("Knight", "ALLY"), "knight");
  Engine::SceneObject* obj = Engine::SceneObject::Create("Blast");
  obj->AddComponent<ProbeLocation>();
  SetGlobal("blast", obj);
  Engine::SceneObject* marker = Engine::SceneObject::Create("Marker");
  marker->GetTransform().SetPosition({4, 0, -2});
  SetGlobal("marker", marker);
  Engine::SceneObject* cheerObj = Engine::SceneObject::Create("Cheer");
  ProbeSimple* cheer = cheerObj->AddComponent<ProbeSimple>();
  SetGlobal("cheer", cheerObj);
  // Five calls leave four lines, because CreateSimple on blast finds no simple effect. A nil
  // source is accepted and recorded as "null".
  Run("API.Effect.CreateAtLocation2(blast, knight, 1, 2, 3) API.Effect.CreateAtLocation(blast, nil, marker) "
      "API.Effect.CreateSimple(cheer, knight) API.Effect.CreateSimple(blast, knight) "
      "API.Effect.CreateAtLocation2(cheer, nil, 9, 9, 9)");
  // A location effect is no simple effect; a simple one stands in for a
  // location effect and ignores the point.
  EXPECT_EQ(Fired(), (std::vector<std::string>{"Knight@1,2,3", "null@4,0,-2", "Knight", "null"}));
  // Unlike the source, the target object is required: its position is the point of the effect, so
  // nil is an error that names the argument.
  EXPECT_THAT(ErrorOf("API.Effect.CreateAtLocation(blast, knight, nil)"), HasSubstr("argument 'target'"));
  // A failing effect is contained where it is fired; the script goes on.
  cheer->fails = true;
  // The assignment runs only if the call before it returns normally, so `after` tells whether the
  // script went on.
  Run("API.Effect.CreateSimple(cheer, knight) after = true");
  EXPECT_EQ(Eval("return tostring(after)"), "true");
}

class Spells : public LibEffectSpell {
 protected:
  // A mage with a caster and the spell "Bolt" (cost 1, two charges, a 1 s
  // cooldown) whose cast effect deals 30 true damage to the mage itself.
  Spells() {
    json mage = UnitJson("Mage", "ALLY");
    Comp(mage, "Caster");
    // The bolt is a child of the mage because a spell needs a Caster on its own object or above
    // it. Its effect path starts at the prefab root, here the mage, hence "Bolt/Hit".
    mage["children"] = json::array({BoltJson("Bolt/Hit")});
    SpawnUnit(mage, "mage");
    SetGlobal("bolt", Engine::SceneObject::Find("Mage/Bolt"));
  }
  // `hit`: the path of its effect in the prefab it is part of.
  static json BoltJson(const std::string& hit) {
    return {{"name", "Bolt"},
            {"components",
             {{{"type", "Spell"}, {"cost", 1}, {"castEffect", {{"ref", hit}, {"type", "DealDamage"}}}},
              {{"type", "Cooldown"}, {"cooldown", 1}},
              {{"type", "Charge"}, {"charge", 2}, {"capacity", 2}, {"refillAmount", 1}, {"refillInterval", 5}}}},
            {"children",
             {{{"name", "Hit"},
               {"components", {{{"type", "DealDamage"}, {"damage", {{"trueDamage", {{"baseValue", 30}}}}}}}}}}}};
  }
  Combat::Unit* Mage() { return Engine::SceneObject::Find("Mage")->GetComponent<Combat::Unit>(); }
  Engine::SceneObject* Bolt() { return Engine::SceneObject::Find("Mage/Bolt"); }
};

TEST_F(Spells, CastingPaysThePriceAndFiresTheSpell) {
  EXPECT_EQ(Eval("return tostring(API.Spell.CanCast(bolt))"), "true");
  Run("API.Spell.Cast(bolt)");
  // The 30 damage loses 20 to the shield, so life falls from 100 to 90.
  EXPECT_FLOAT_EQ(HealthOf(Mage()).GetLife(), 90.0f);
  EXPECT_EQ(Bolt()->GetComponent<Combat::Charge>()->charge, 1);
  EXPECT_EQ(Eval("return tostring(API.Spell.CanCast(bolt))"), "false");  // cooling down
  Run("API.Spell.Cast(bolt)");                                          // refused: nothing happens
  EXPECT_FLOAT_EQ(HealthOf(Mage()).GetLife(), 90.0f);
  // A boost of 5 covers both the 1 s cooldown and the 5 s refill interval; the step that follows
  // comes before the spell is checked again.
  Run("API.Spell.Boost(bolt, 5)");
  Step();
  EXPECT_EQ(Eval("return tostring(API.Spell.CanCast(bolt))"), "true");
  EXPECT_EQ(Bolt()->GetComponent<Combat::Charge>()->charge, 2);  // the boost refilled the charge too
  Run("API.Spell.PreCast(bolt)");  // pays without casting
  EXPECT_EQ(Bolt()->GetComponent<Combat::Charge>()->charge, 1);
  EXPECT_TRUE(Bolt()->GetComponent<Combat::Cooldown>()->IsCountingDown());
  // Life is still 90 after the second payment, so the cast effect did not fire.
  EXPECT_FLOAT_EQ(HealthOf(Mage()).GetLife(), 90.0f);
}

TEST_F(Spells, AttachedSpellsBelongToTheirNewUnit) {
  // Here the bolt is itself the root of the template, so the path to its effect is just "Hit".
  Engine::SceneObject* tmpl = MakeTemplate(BoltJson("Hit").dump());
  SetGlobal("boltTemplate", tmpl);
  json k = UnitJson("Knight", "ALLY");
  Comp(k, "Caster");
  Combat::Unit* knight = SpawnUnit(k, "knight");
  // `mine` is read before the attach and must be nil. The comparison below then shows that Attach
  // returns the same object the ability lookup finds.
  Run("mine = API.Unit.AbilityGet(knight, 'Bolt') attached = API.Spell.Attach(knight, boltTemplate)");
  EXPECT_EQ(Eval("return tostring(mine) .. ' ' .. tostring(API.Unit.AbilityGet(knight, 'Bolt') == attached)"),
            "nil true");
  Run("API.Spell.Cast(attached)");
  EXPECT_FLOAT_EQ(HealthOf(knight).GetLife(), 90.0f);
  // The mage owns a bolt of the same name; her full life shows that the damage went to the knight,
  // whose copy was cast.
  EXPECT_FLOAT_EQ(HealthOf(Mage()).GetLife(), 100.0f);

  // A parent without a Unit or Caster, so the search upwards from the bolt finds nothing.
  Engine::SceneObject* loose = Engine::SceneObject::Create("Loose");
  loose->SetActive(false);
  Engine::Instantiate(*tmpl, &loose->GetTransform());
  loose->SetActive(true);
  SetGlobal("looseBolt", Engine::SceneObject::Find("Loose/Bolt"));
  EXPECT_THAT(ErrorOf("API.Spell.Cast(looseBolt)"), HasSubstr("no Caster on 'Bolt' or above it"));
  // The mage's spell is on a child, and the lookup does not go down to it.
  EXPECT_THAT(ErrorOf("API.Spell.CanCast(mage)"), HasSubstr("'Mage' has no Spell"));
}


TEST_F(Spells, LocationSpellsAreAimedBeforeTheyAreCast) {
  Engine::SceneObject* aim = Engine::SceneObject::Create("Aim", &Mage()->GetTransform());
  // Kept inactive until targetEffect is set, so the spell becomes active with its effect already
  // in place.
  aim->SetActive(false);
  auto* spell = aim->AddComponent<Combat::Abilities::LocationSpell>();
  auto* blast = aim->AddComponent<ProbeLocation>();
  spell->targetEffect = blast;
  aim->SetActive(true);
  SetGlobal("aim", aim);
  Engine::SceneObject* marker = Engine::SceneObject::Create("Marker");
  marker->GetTransform().SetPosition({-3, 0, 5});
  SetGlobal("marker", marker);
  // SetTarget2 takes coordinates and SetTarget an object whose position is used; each cast goes to
  // the latest aim. Nothing here adds a Cooldown or Charge to this spell, so the second cast can
  // follow at once.
  Run("API.Spell.SetTarget2(aim, 1, 2, 3) API.Spell.Cast(aim) API.Spell.SetTarget(aim, marker) API.Spell.Cast(aim)");
  EXPECT_EQ(Fired(), (std::vector<std::string>{"Mage@1,2,3", "Mage@-3,0,5"}));
  EXPECT_THAT(ErrorOf("API.Spell.SetTarget2(bolt, 1, 2, 3)"), HasSubstr("'Bolt' has no LocationSpell"));
}

TEST_F(Spells, RangedAttackTargetsOfAUnit) {
  json archer = UnitJson("Archer", "ALLY");
  archer["children"] = {{{"name", "Bow"}, {"components", {{{"type", "RangedAttack"}, {"range", 3}, {"maxTargets", 1}}}}}};
  SpawnUnit(archer, "archer");
  // The bow is on a child of the archer and is still found. The mage is given no ranged attack
  // here, and the call for her must pass without an error.
  Run("API.Unit.SetUnitRangedAttackTargets(archer, 3) API.Unit.SetUnitRangedAttackTargets(mage, 3)");
  EXPECT_EQ(Engine::SceneObject::Find("Archer/Bow")->GetComponent<Combat::Abilities::RangedAttack>()->maxTargets, 3);
}

}  // namespace
}  // namespace Varnok::Testing
