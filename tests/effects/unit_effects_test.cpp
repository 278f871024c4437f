// The leaf effects on one unit: damage, healing, life, abilities, tables,
// stats, animation and model.
#include <gtest/gtest.h>

#include <algorithm>

#include "abilities/caster.h"
#include "abilities/spell.h"
#include "abilities/stats_buff.h"
#include "effects/ability_effects.h"
#include "effects/animation_effects.h"
#include "effects/buff_effects.h"
#include "effects/deal_damage.h"
#include "effects/deal_damage_and_heal_self.h"
#include "effects/deal_damage_percent.h"
#include "effects/enable_object.h"
#include "effects/life_effects.h"
#include "effects/restore_unit.h"
#include "effects/reverse_effect.h"
#include "effects/unit_table_effects.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {
namespace {

using Combat::Unit;
using Combat::Effects::UnitEffect;

// Tests make effect templates from JSON, fire them with UnitEffect::Create(template, source,
// target) and read the units afterwards. Fields that point at other templates are set in C++ on
// the template, cast to its concrete class.
class UnitEffectsTest : public FxWorld {
 protected:
  // A unit with the given stats on its RegularUnit ({"missChance": 100}).
  Unit* WithStats(const std::string& name, const json& stats, const std::string& team = "ALLY") {
    json j = Standing(name, team);
    // The stats go into components[0], so the RegularUnit has to stay the first component Standing
    // writes. {"missChance": 100} ends up there as "missChance": {"baseValue": 100}.
    for (const auto& [stat, value] : stats.items()) j["components"][0][stat] = {{"baseValue", value}};
    return SpawnUnit(j);
  }
  // Puts the one component on an object named "Fx" and returns the template as its base class. A
  // caller that casts it down must have named the same class in "type", as static_cast checks
  // nothing.
  UnitEffect* Effect(json component) {
    return Template<UnitEffect>({{"name", "Fx"}, {"components", {std::move(component)}}});
  }
  static json TrueDamage(float amount) { return {{"trueDamage", {{"baseValue", amount}}}}; }
};

TEST_F(UnitEffectsTest, DamageEffects) {
  // Each row is one hit on a new target with 400 life and 100 shield. The shield is used up first:
  // 10 true damage plus twice the source's 50 normal damage makes 110, which leaves no shield and
  // 390 life. DealDamageShield drops the excess: 150 against 100 shield takes no life.
  struct Case {
    const char* what;
    json effect;
    json sourceStats;
    float sourceLife;  // set before the hit
    // Healing counts what the shield absorbed too: 120 damage takes 100 shield and 20 life, half
    // of 120 is 60, and the source goes from 20 to 80.
    float targetLife, targetShield, sourceLifeAfter;
  } cases[] = {
      {"percent of max life and shield, whatever the source",
       {{"type", "DealDamagePercent"}, {"percentage", 0.25}}, {{"missChance", 100}, {"normalDamage", 50}}, 100, 375, 0, 100},  // 500 x 0.25, shield first
      {"a miss", {{"type", "DealDamage"}, {"damage", TrueDamage(30)}}, {{"missChance", 100}}, 100, 400, 100, 100},
      {"ignoreMiss lands anyway", {{"type", "DealDamage"}, {"damage", TrueDamage(30)}, {"ignoreMiss", true}},
       {{"missChance", 100}}, 100, 400, 70, 100},
      {"source stats mixed in", {{"type", "DealDamage"}, {"damage", TrueDamage(10)}, {"trueDamageMix", {{"normalWeight", 2}}}},
       {{"normalDamage", 50}}, 100, 390, 0, 100},
      {"shield only", {{"type", "DealDamageShield"}, {"damage", TrueDamage(150)}}, json::object(), 100, 400, 0, 100},
      {"heal self by half the damage taken",
       {{"type", "DealDamageAndHealSelf"}, {"damage", TrueDamage(120)}, {"healRatio", 0.5}}, json::object(), 20, 380, 0, 80},
      {"heal self after a miss: nothing",
       {{"type", "DealDamageAndHealSelf"}, {"damage", TrueDamage(120)}, {"healRatio", 0.5}}, {{"missChance", 100}}, 20, 400,
       100, 20},
  };
  for (const Case& c : cases) {
    Unit* source = WithStats("Source", c.sourceStats);
    Unit* target = WithStats("Target", {{"maxLife", 400}, {"maxShield", 100}}, "ENEMY");
    HealthOf(source).SetLife(c.sourceLife);
    // The effect acts within this call, so the results are read without running a step.
    UnitEffect::Create(Effect(c.effect), source, target);
    EXPECT_FLOAT_EQ(HealthOf(target).GetLife(), c.targetLife) << c.what;
    EXPECT_FLOAT_EQ(HealthOf(target).GetShield(), c.targetShield) << c.what;
    EXPECT_FLOAT_EQ(HealthOf(source).GetLife(), c.sourceLifeAfter) << c.what;
    // The pair is not destroyed and the next row spawns units with the same names, so both are
    // switched off first.
    source->GetSceneObject()->SetActive(false);
    target->GetSceneObject()->SetActive(false);
  }
}

TEST_F(UnitEffectsTest, HealingAddsTheSourcesShareOnlyToTheLiving) {
  json heal = {{"type", "HealUnit"},
               {"amount", 10},
               {"shieldAmount", 5},
               {"damageMix", {{"normalWeight", 0.5}, {"specialWeight", 1}}},
               {"shieldDamageMix", {{"specialWeight", 0.1}}}};
  Unit* healer = WithStats("Healer", {{"normalDamage", 20}, {"specialDamage", 30}});
  Unit* hurt = WithStats("Hurt", {{"maxShield", 50}});
  HealthOf(hurt).SetLife(20);
  HealthOf(hurt).SetShield(0);
  UnitEffect* fx = Effect(heal);
  // Without a source there are no stats to mix in and just the fixed amounts count: 20 + 10 life,
  // 0 + 5 shield.
  UnitEffect::Create(fx, nullptr, hurt);
  EXPECT_FLOAT_EQ(HealthOf(hurt).GetLife(), 30);
  EXPECT_FLOAT_EQ(HealthOf(hurt).GetShield(), 5);
  // The fixed amounts come on top of the share: life 30 + 10 + 40 = 80, shield 5 + 5 + 3 = 13.
  // Both stay below their maximum of 100 and 50, so no cap can hide a wrong sum.
  UnitEffect::Create(fx, healer, hurt);  // + 20 * 0.5 + 30 and + 30 * 0.1
  EXPECT_FLOAT_EQ(HealthOf(hurt).GetLife(), 80);
  EXPECT_FLOAT_EQ(HealthOf(hurt).GetShield(), 13);
  // Life at 0 means dead, and a heal worth 50 must leave the unit so; bringing it back takes a
  // ReviveUnit.
  HealthOf(hurt).SetLife(0);
  UnitEffect::Create(fx, healer, hurt);
  EXPECT_FLOAT_EQ(HealthOf(hurt).GetLife(), 0);
  EXPECT_TRUE(HealthOf(hurt).IsDead());
}

TEST_F(UnitEffectsTest, KillReviveAndDestroy) {
  Unit* u = Stand("U");
  UnitEffect* revive = Effect({{"type", "ReviveUnit"}});
  HealthOf(u).SetLife(40);
  UnitEffect::Create(revive, nullptr, u);  // alive: nothing
  EXPECT_FLOAT_EQ(HealthOf(u).GetLife(), 40);
  UnitEffect::Create(Effect({{"type", "KillUnit"}}), nullptr, u);
  EXPECT_TRUE(HealthOf(u).IsDead());
  EXPECT_EQ(u->GetState(), Combat::States::StateType::DEAD);
  UnitEffect::Create(revive, nullptr, u);
  EXPECT_FALSE(HealthOf(u).IsDead());
  // Reviving fills life to the maximum and does not return to the 40 from before the kill.
  EXPECT_FLOAT_EQ(HealthOf(u).GetLife(), 100);
  EXPECT_EQ(u->GetState(), Combat::States::StateType::DEFAULT);

  // The Ref turns false once its unit is destroyed. The plain pointer u would dangle then, so
  // nothing reads it after the delay.
  Engine::Ref<Unit> ref(u);
  UnitEffect::Create(Effect({{"type", "DestroyUnit"}, {"delay", 0.5}}), nullptr, u);
  // 0.44 s is short of the 0.5 s delay and 0.54 s in total is past it, which leaves a margin on
  // both sides.
  RunFor(0.44);
  EXPECT_TRUE(ref);
  RunFor(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(UnitEffectsTest, AbilitiesAreRemovedByNameAndSwappedInPlace) {
  auto ability = [&](const std::string& name) {
    return Template<Combat::Abilities::Ability>({{"name", name}, {"components", {{{"type", "AutoSpell"}}}}});
  };
  auto* attack = ability("Attack");
  auto* heal = ability("Heal");
  auto* fireball = ability("Fireball");
  // The unit's Attack and Heal are children written here, not copies of the templates above, so
  // the effects have to match them by name. Aura has no component and stands for a child that is
  // no ability.
  json j = Standing("U");
  j["components"].push_back({{"type", "Caster"}});
  j["children"] = {{{"name", "Attack"}, {"components", {{{"type", "AutoSpell"}}}}},
                   {{"name", "Heal"}, {"components", {{{"type", "AutoSpell"}}}}},
                   {{"name", "Aura"}}};
  Unit* u = SpawnUnit(j);
  auto children = [&] {
    std::vector<std::string> names;
    for (auto* c : u->GetTransform().Children()) names.push_back(c->GetSceneObject()->GetName());
    return names;
  };
  auto* swap = static_cast<Combat::Effects::SwapAbility*>(Effect({{"type", "SwapAbility"}}));
  swap->abilityRemoved = fireball;  // not on the unit: nothing at all
  swap->abilityAdded = heal;
  UnitEffect::Create(swap, nullptr, u);
  // A step runs before each look at the children, so that work left for later in the frame is
  // done.
  Step();
  EXPECT_EQ(children(), (std::vector<std::string>{"Attack", "Heal", "Aura"}));

  swap->abilityRemoved = attack;
  swap->abilityAdded = fireball;
  // Fireball takes the first place, where Attack was, instead of going to the end behind Aura.
  UnitEffect::Create(swap, nullptr, u);
  Step();
  EXPECT_EQ(children(), (std::vector<std::string>{"Fireball", "Heal", "Aura"}));
  EXPECT_EQ(u->GetCaster()->GetSpells().size(), 2u);  // the new spell registered itself

  auto* modify = static_cast<Combat::Effects::ModifyAbility*>(Effect({{"type", "ModifyAbility"}}));
  modify->abilitiesDisabled = {heal};
  modify->abilitiesEnabled = {attack};
  // Unlike the swap, this keeps no place: Heal goes from the middle and Attack is added at the
  // end.
  UnitEffect::Create(modify, nullptr, u);
  Step();
  EXPECT_EQ(children(), (std::vector<std::string>{"Fireball", "Aura", "Attack"}));
  // What one modification added, a later one removes by the template's name.
  modify->abilitiesDisabled = {attack, fireball};
  modify->abilitiesEnabled = {};
  UnitEffect::Create(modify, nullptr, u);
  Step();
  EXPECT_EQ(children(), (std::vector<std::string>{"Aura"}));
  // The removed spells have left the caster's list along with the unit's children.
  EXPECT_TRUE(u->GetCaster()->GetSpells().empty());
}

TEST_F(UnitEffectsTest, ImmunitiesNamedEffectsAndStatsChangeForGood) {
  auto* slow = Template<Combat::Buffs::Buff>({{"name", "Slow"}, {"components", {{{"type", "StatsBuff"}}}}});
  auto* fear = Template<Combat::Buffs::Buff>({{"name", "Fear"}, {"components", {{{"type", "Terror"}}}}});
  Unit* u = Stand("U");
  u->immunities = {slow, fear, slow};
  auto* immunity = static_cast<Combat::Effects::ModifyImmunity*>(Effect({{"type", "ModifyImmunity"}}));
  immunity->immunitiesDisabled = {slow};
  immunity->immunitiesEnabled = {fear, slow};
  UnitEffect::Create(immunity, nullptr, u);
  // The first "Slow" went, "Fear" was there already, the second "Slow" stays.
  ASSERT_EQ(u->immunities.size(), 2u);
  EXPECT_EQ(u->immunities[0].Get(), fear);
  EXPECT_EQ(u->immunities[1].Get(), slow);

  UnitEffect* stats = Effect({{"type", "ModifyStats"},
                              {"moveSpeed", {{"delta", 1}}},
                              {"maxLife", {{"scale", 2}}},
                              {"missChance", {{"baseValue", 5}}}});
  // Fired twice to show that the changes pile up: a scale of 2 takes maximum life from 100 to 200
  // to 400, and a base value of 5 is added both times, giving 10.
  UnitEffect::Create(stats, nullptr, u);
  UnitEffect::Create(stats, nullptr, u);
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 2);
  EXPECT_FLOAT_EQ(u->GetMaxLife(), 400);
  EXPECT_FLOAT_EQ(HealthOf(u).GetMaxLife(), 400);  // announced to Health
  EXPECT_FLOAT_EQ(u->GetMissChance(), 10);
}

TEST_F(UnitEffectsTest, ReverseSwapsSourceAndTarget) {
  Unit* a = Stand("A");
  Unit* b = Stand("B", "ENEMY", 1);
  auto* reverse = Tree<UnitEffect>({{"type", "ReverseEffect"}, {"effect", Ref("Back", "ProbeUnitEffect")}},
                                   {{"Back", "ProbeUnitEffect"}});
  UnitEffect::Create(reverse, a, b);
  // Swapping a null source would leave the inner effect without a target, so it does not fire and
  // the first call's record stays the only one.
  UnitEffect::Create(reverse, nullptr, b);
  EXPECT_EQ(FiringTexts(), std::vector<std::string>{"Back:B>A"});
}

TEST_F(UnitEffectsTest, EnableObjectSwitchesOnlyDescendants) {
  json j = Standing("U");
  j["children"] = {{{"name", "Body"}, {"children", {{{"name", "Glow"}, {"active", false}}}}}};
  Unit* u = SpawnUnit(j);
  Engine::SceneObject* glow = u->GetTransform().Find("Body/Glow")->GetSceneObject();
  // The rows run in order on one unit and the state carries over: the first switches Glow on, the
  // next three name no descendant and must leave it on, and the last switches it off.
  struct Case {
    std::string path;
    bool enable;
    bool glowActive, unitActive;
  } cases[] = {{"Body/Glow", true, true, true}, {"Body/Missing", false, true, true}, {"", false, true, true},
               {"..", false, true, true},        {"Body/Glow", false, false, true}};
  for (const Case& c : cases) {
    UnitEffect::Create(Effect({{"type", "EnableObject"}, {"childPath", c.path}, {"enable", c.enable}}), nullptr, u);
    EXPECT_EQ(glow->IsActiveSelf(), c.glowActive) << c.path;
    EXPECT_EQ(u->GetSceneObject()->IsActiveSelf(), c.unitActive) << c.path;
  }
}

TEST_F(UnitEffectsTest, RestoreUnitKeepsOnlyTheListedBuffKinds) {
  auto buff = [&](const std::string& name, int type) {
    return Template<Combat::Buffs::Buff>({{"name", name}, {"components", {{{"type", "StatsBuff"}, {"buffType", type}}}}});
  };
  auto* a = buff("A", 11);
  auto* b = buff("B", 12);
  auto* c = buff("C", 0);  // its own identity is its type
  Unit* u = WithStats("U", {{"maxShield", 20}});
  for (auto* t : {a, b, c}) Combat::Buffs::Buff::ApplyToUnit(nullptr, u, t, 10);
  HealthOf(u).SetLife(5);
  HealthOf(u).SetShield(1);
  auto* restore = static_cast<Combat::Effects::RestoreUnit*>(Effect({{"type", "RestoreUnit"}}));
  restore->buffsToKeep = {b, c};
  UnitEffect::Create(restore, nullptr, u);
  EXPECT_FLOAT_EQ(HealthOf(u).GetLife(), 100);
  EXPECT_FLOAT_EQ(HealthOf(u).GetShield(), 20);
  std::vector<int> left;
  for (const auto& [type, instance] : u->buffs) left.push_back(type);
  // C was written with type 0, so its real key is asked from the template. Where that key falls
  // relative to 12 is not fixed here, hence the sort.
  std::vector<int> kept{12, c->GetBuffType()};
  std::sort(kept.begin(), kept.end());  // the map is ordered by type
  EXPECT_EQ(left, kept);
  // The removed buff went back to its template's pool for reuse.
  EXPECT_EQ(ObjectPool::FreeCount(a), 1u);
}

TEST_F(UnitEffectsTest, PlayAnimationReturnsToIdleAndSwapAnimationReplacesTheModel) {
  json j = Standing("U");
  // Shadow has a player too, so the swap has to tell the two apart by name: Model goes and Shadow
  // stays.
  j["children"] = {{{"name", "Shadow"}, {"components", {{{"type", "RecordingPlayer"}}}}},
                   {{"name", "Model"}, {"components", {{{"type", "RecordingPlayer"}}}}}};
  Unit* u = SpawnUnit(j);
  Step();  // the actor picks up its model
  auto* actor = u->GetActor();
  UnitEffect::Create(Effect({{"type", "PlayAnimation"},
                             {"isBlocking", true},
                             {"animationParam", {{"action", "roar"}, {"strikePoint", 0.1}, {"completedPoint", 0.4}}}}),
                     nullptr, u);
  EXPECT_TRUE(actor->IsBlocking());
  // 0.3 s is before the completed point of 0.4 s and 0.5 s in total is after it. Passing that
  // point ends the blocking and brings back the looping idle.
  RunFor(0.3);
  EXPECT_EQ(actor->GetCurrentAnimation().action, "roar");
  RunFor(0.2);
  EXPECT_FALSE(actor->IsBlocking());
  EXPECT_EQ(actor->GetCurrentAnimation().action, "idle");
  EXPECT_TRUE(actor->GetCurrentAnimation().isLooping);

  auto* swap = static_cast<Combat::Effects::SwapAnimation*>(Effect({{"type", "SwapAnimation"}}));
  swap->player = Template<Engine::AnimationPlayer>({{"name", "Wolf"}, {"components", {{{"type", "RecordingPlayer"}}}}});
  UnitEffect::Create(swap, nullptr, u);
  Step();
  std::vector<std::string> names;
  for (auto* c : u->GetTransform().Children()) names.push_back(c->GetSceneObject()->GetName());
  // Wolf stands first although Model was second: the new model goes in front, not into the old
  // one's place.
  EXPECT_EQ(names, (std::vector<std::string>{"Wolf", "Shadow"}));  // the old "Model" is gone
  auto* wolf = static_cast<RecordingPlayer*>(actor->GetAnimationPlayer());
  ASSERT_EQ(wolf->GetSceneObject()->GetName(), "Wolf");
  EXPECT_EQ(wolf->plays.front(), "idle loop");  // the looping animation carried over

  UnitEffect::Create(swap, nullptr, u);  // no "Model" left: only adds
  Step();
  // The first Wolf is not named "Model", so the second swap leaves it: two wolves and Shadow make
  // 3.
  EXPECT_EQ(u->GetTransform().GetChildCount(), 3);
}

}  // namespace
}  // namespace Varnok::Testing::Fx
