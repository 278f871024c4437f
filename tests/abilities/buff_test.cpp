// Buffs: application, refresh, removal, the pooled instances, and each kind.
#include <gtest/gtest.h>

#include "abilities/buff.h"
#include "abilities/polymorph.h"
#include "tests/effects/fx_world.h"

namespace Varnok::Testing::Fx {
namespace {

using Combat::Team;
using Combat::Unit;
using Combat::Buffs::Buff;

class BuffTest : public FxWorld {
 protected:
  // A buff template "name" with one buff component; `children` as in Tree.
  Buff* Kind(const std::string& name, json component, const json& children = json::object()) {
    // `children` maps a child's name to its component type, so {"Ping": "ProbeUnitEffect"} becomes
    // one child "Ping" with that component.
    json list = json::array();
    for (const auto& [child, type] : children.items())
      list.push_back({{"name", child}, {"components", {{{"type", type}}}}});
    return Template<Buff>({{"name", name}, {"components", {std::move(component)}}, {"children", list}});
  }
  // Halves the move speed; the walkers here go from 2 to 1.
  static json Slow() { return {{"type", "StatsBuff"}, {"moveSpeed", {{"scale", 0.5}}}}; }
  // Damage that armor does not reduce: in the damage table a unit with armor 0.5 still loses the
  // full 10 a tick.
  static json TrueDamage(float amount) { return {{"trueDamage", {{"baseValue", amount}}}}; }
  // A fighter that does not look for fights, at x, walking to `path` if given.
  Unit* Walker(const std::string& name, const std::string& team, float x, json path = json::array()) {
    json j = Fighter(name, team, x);
    Comp(j, "Melee")["findInterval"] = 0;
    Comp(j, "Mover")["wayPoints"] = std::move(path);
    return SpawnUnit(j);
  }
  // Life lost by the unit at each step of a run, as the steps it happened in.
  std::vector<int64_t> DamageSteps(Unit* u, int steps) {
    // Compares life before and after each step and records the step number, counted from 1 at the
    // call. Two hits within one step give one entry, and damage that leaves life unchanged gives
    // none.
    std::vector<int64_t> out;
    int64_t start = Engine::Time::PhysicsStepCount();
    for (int i = 0; i < steps; ++i) {
      float before = HealthOf(u).GetLife();
      Step();
      if (HealthOf(u).GetLife() < before) out.push_back(Engine::Time::PhysicsStepCount() - start);
    }
    return out;
  }
};

// A applies 5 seconds, and B applies 2 more after one second has passed. The buff must end 3
// seconds after the start: keeping the longer time would give 5, adding would give 7. The checks
// at 1.9 and 2.1 seconds after the refresh enclose that moment.
TEST_F(BuffTest, ARefreshReplacesTheDurationAndKeepsTheFirstSource) {
  Unit* a = Stand("A");
  Unit* b = Stand("B");
  Unit* u = Walker("U", "ENEMY", 5);
  Buff* slow = Kind("Slow", Slow());
  Buff::ApplyToUnit(a, u, slow, 5);
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 1);
  RunFor(1);
  Buff::ApplyToUnit(b, u, slow, 2);  // shorter: replaces, does not add
  Buff* instance = Buff::FindBuff(u, slow->GetBuffType());
  ASSERT_NE(instance, nullptr);
  // The unit carries an instance made from the template, never the template itself, which stays
  // free for further uses.
  EXPECT_NE(instance, slow);
  EXPECT_EQ(instance->GetSource(), a);
  EXPECT_EQ(instance->GetBuffType(), slow->GetBuffType());  // type 0: the template's identity
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 1);                     // applied once
  RunFor(1.9);
  EXPECT_TRUE(Buff::HasBuff(u, slow->GetBuffType()));
  RunFor(0.2);
  EXPECT_FALSE(Buff::HasBuff(u, slow->GetBuffType()));
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 2);  // restored exactly
  // The ended instance is parked in the pool under its template and not destroyed.
  EXPECT_EQ(ObjectPool::FreeCount(slow), 1u);

  // The parked instance serves the next application.
  Buff::ApplyToUnit(a, u, slow, 1);
  // The same pointer as before shows that the instance came out of the pool.
  EXPECT_EQ(Buff::FindBuff(u, slow->GetBuffType()), instance);
  // The first removal finds the buff and returns true; the second has nothing left to remove and
  // returns false.
  EXPECT_TRUE(Buff::RemoveFromUnit(u, slow->GetBuffType()));
  EXPECT_FALSE(Buff::RemoveFromUnit(u, slow->GetBuffType()));
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 2);
}

// Both templates carry buffType 7, and a unit holds one buff per type. Applying the second
// therefore only renews the time of the first, and its own scaling never happens.
TEST_F(BuffTest, TemplatesOfOneTypeReplaceEachOtherAndImmuneOrDeadUnitsAreSkipped) {
  Unit* u = Walker("U", "ENEMY", 5);
  Buff* slow = Kind("Slow", {{"type", "StatsBuff"}, {"buffType", 7}, {"moveSpeed", {{"scale", 0.5}}}});
  Buff* grow = Kind("Grow", {{"type", "ScaleBuff"}, {"buffType", 7}, {"scale", 2}});
  Buff::ApplyToUnit(nullptr, u, slow, 1);
  Buff::ApplyToUnit(nullptr, u, grow, 3);  // only refreshes the slow
  EXPECT_EQ(u->GetTransform().GetLocalScale(), Engine::Vector3(1, 1, 1));
  EXPECT_EQ(u->buffs.size(), 1u);
  // The slow was given 1 second, so that it still halves the speed after 2.9 shows that it took
  // over the 3 seconds of the second application.
  RunFor(2.9);
  EXPECT_TRUE(Buff::HasBuff(u, 7));
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 1);

  Unit* immune = Walker("Immune", "ENEMY", 6);
  // Immunity is given as the template itself, the very one applied on the next line.
  immune->immunities = {grow};
  Buff::ApplyToUnit(nullptr, immune, grow, 3);
  Unit* dead = Walker("Dead", "ENEMY", 7);
  // Life is taken before the buff is applied, so the buff meets a unit that is already dead.
  HealthOf(dead).SetLife(0);
  Buff::ApplyToUnit(nullptr, dead, grow, 3);
  EXPECT_TRUE(immune->buffs.empty());
  EXPECT_TRUE(dead->buffs.empty());
  EXPECT_EQ(immune->GetTransform().GetLocalScale(), Engine::Vector3(1, 1, 1));
}

// Runs the kinds on a unit with 100 life and physical armor 0.5. The first tick falls on the first
// step, and an interval of 1 second is 50 steps. Burn ticks four times in 3.5 seconds, leaving 100
// - 4 * 10 = 60. Poison deals 40 physical, halved by armor to 20, twice in 1.5 seconds, which also
// leaves 60.
TEST_F(BuffTest, DamageOverTimeKinds) {
  struct Case {
    const char* what;
    json buff;
    float duration;
    json path;  // empty: the unit stands
    std::vector<int64_t> steps;
    float lifeLeft;
  } cases[] = {
      {"burn: at about 0, 1, 2 and 3 s", {{"type", "Burn"}, {"interval", 1}, {"damage", TrueDamage(10)}}, 3.5f,
       json::array(), {1, 51, 101, 151}, 60},
      {"bleed on a walker", {{"type", "Bleed"}, {"interval", 0.5}, {"damage", TrueDamage(10)}}, 1.2f, {{-50, 0}},
       {1, 26, 51}, 70},
      {"bleed on a unit that stands", {{"type", "Bleed"}, {"interval", 0.5}, {"damage", TrueDamage(10)}}, 1.2f,
       json::array(), {}, 100},
      {"poison: armor applies", {{"type", "Poison"}, {"interval", 1}, {"damage", {{"physicalDamage", {{"baseValue", 40}}}}}},
       1.5f, json::array(), {1, 51}, 60},
  };
  for (const Case& c : cases) {
    json j = Fighter("U", "ENEMY", 5);
    Comp(j, "Melee")["findInterval"] = 0;
    // An empty path keeps the unit standing, and that alone separates the two bleed cases: 70 life
    // left on the walker, 100 on the one that stands.
    Comp(j, "Mover")["wayPoints"] = c.path;
    Comp(j, "RegularUnit")["physicalArmor"] = {{"baseValue", 0.5}};
    Unit* u = SpawnUnit(j);
    Buff* kind = Kind("Dot", c.buff);
    Buff::ApplyToUnit(nullptr, u, kind, c.duration);
    // 200 steps are 4 seconds, longer than the longest buff of 3.5, so each buff has ended by the
    // time the list is checked for being empty.
    EXPECT_EQ(DamageSteps(u, 200), c.steps) << c.what;
    EXPECT_FLOAT_EQ(HealthOf(u).GetLife(), c.lifeLeft) << c.what;
    EXPECT_TRUE(u->buffs.empty()) << c.what;  // its duration ran out either way
    u->GetSceneObject()->SetActive(false);
  }
}

// Standing stops the ticks but not the clock's memory of what was due: the tick that was held back
// comes with the first step walked, and the next one 25 steps later.
TEST_F(BuffTest, BleedingPausesItsClockWhileTheUnitStands) {
  Unit* u = Walker("U", "ENEMY", 5);
  Buff::ApplyToUnit(nullptr, u, Kind("Bleed", {{"type", "Bleed"}, {"interval", 0.5}, {"damage", TrueDamage(10)}}), 3);
  // 30 steps are 0.6 seconds, longer than the interval of 0.5, so a clock that ignored standing
  // would have shown damage by now.
  EXPECT_TRUE(DamageSteps(u, 30).empty());
  // The path and the index into it are set together, so that the mover starts on the new path's
  // first point.
  MoverOf(u).wayPoints = {{-50, 0}};
  MoverOf(u).nextWayPoint = 0;
  // The first tick was due before it stopped... it never came: it comes on
  // the first step it walks, then every 0.5 s of walking.
  EXPECT_EQ(DamageSteps(u, 30), (std::vector<int64_t>{1, 26}));
}

// The floor is 1: a life of 3 hit for 5 ends at 1 and not at -2, while 50 simply drops to 45. A
// life already under the floor, 0.5, comes out at 1.
TEST_F(BuffTest, PoisonNeverTakesAUnitBelowOneLife) {
  struct Case {
    float life, tick, after;
  } cases[] = {{3, 5, 1}, {50, 5, 45}, {0.5f, 5, 1}};
  for (const Case& c : cases) {
    json j = Standing("U");
    // A shield of 30 could soak up the tick of 5 whole, so the lost life shows that poison goes
    // past it.
    j["components"][0]["maxShield"] = {{"baseValue", 30}};
    Unit* u = SpawnUnit(j);
    int damaged = 0;
    // Counts raised damage events. The count must stay 0, as poison changes life without raising
    // DamagedEvent.
    auto counter = Engine::Delegate<Unit*, float>::Lambda([&](Unit*, float) { ++damaged; });
    HealthOf(u).DamagedEvent.Add(counter);
    HealthOf(u).SetLife(c.life);
    // The duration of 0.5 is shorter than the interval of 1, so only the first tick can happen.
    Buff::ApplyToUnit(nullptr, u, Kind("Poison", {{"type", "Poison"}, {"interval", 1}, {"damage", TrueDamage(c.tick)}}), 0.5f);
    Step();
    EXPECT_FLOAT_EQ(HealthOf(u).GetLife(), c.after) << c.life;
    EXPECT_FLOAT_EQ(HealthOf(u).GetShield(), 30) << c.life;  // the shield is ignored
    EXPECT_EQ(damaged, 0);
    EXPECT_FALSE(HealthOf(u).IsDead());
    // The lambda holds a reference to `damaged`, which ends with this pass of the loop, so it must
    // be taken off the event first.
    HealthOf(u).DamagedEvent.Remove(counter);
  }
}

// Runs with the flag off and on beforehand: a buff that merely cleared the flag at its end would
// fail the second pass.
TEST_F(BuffTest, InvincibleRestoresWhatWasThere) {
  for (bool before : {false, true}) {
    Unit* u = Stand("U");
    HealthOf(u).invincible = before;
    Buff::ApplyToUnit(nullptr, u, Kind("Shield", {{"type", "Invincible"}}), 1);
    // Setting life to 0 would normally kill the unit; under the buff it must not.
    HealthOf(u).SetLife(0);
    EXPECT_FALSE(HealthOf(u).IsDead());
    RunFor(1.1);
    EXPECT_EQ(HealthOf(u).invincible, before);
    u->GetSceneObject()->SetActive(false);
  }
}

// The unit starts with a path half walked and its melee switched off, so the test can tell
// restored values from defaults when the charm ends.
TEST_F(BuffTest, CharmChangesSidesAndHoldsTheUnitThenRestoresAll) {
  Unit* u = Walker("U", "ENEMY", 5, {{0, 0}, {-10, 0}, {-20, 0}});
  MoverOf(u).nextWayPoint = 1;
  MeleeOf(u).SetEnabled(false);
  Unit* ally = Walker("Ally", "ALLY", 4);
  // Raising the event directly starts the fight at once, without waiting for the ally to find the
  // unit.
  MeleeOf(ally).TargetFoundEvent.Raise(u);
  ASSERT_EQ(MeleeOf(ally).GetTarget(), u);

  Buff::ApplyToUnit(nullptr, u, Kind("Charm", {{"type", "Charm"}, {"team", "ALLY"}}), 1);
  EXPECT_EQ(u->GetTeam(), Team::ALLY);
  // The layer follows the team: 8 while it is an ALLY, 9 once it is an ENEMY again.
  EXPECT_EQ(u->GetSceneObject()->GetLayer(), 8);
  EXPECT_TRUE(MeleeOf(u).IsEnabled());
  EXPECT_EQ(MeleeOf(ally).GetTarget(), nullptr);  // its fights ended
  // The path is replaced by the single point the unit stands on, which holds it in place.
  EXPECT_EQ(MoverOf(u).wayPoints, (Combat::Components::WayPointList{{5, 0}}));
  EXPECT_EQ(MoverOf(u).nextWayPoint, 0);

  RunFor(1.1);
  EXPECT_EQ(u->GetTeam(), Team::ENEMY);
  EXPECT_EQ(u->GetSceneObject()->GetLayer(), 9);
  EXPECT_FALSE(MeleeOf(u).IsEnabled());
  EXPECT_EQ(MoverOf(u).wayPoints, (Combat::Components::WayPointList{{0, 0}, {-10, 0}, {-20, 0}}));
  EXPECT_EQ(MoverOf(u).nextWayPoint, 1);
}

// At x = 5 the unit is on its way from 10 to 0, toward index 2. Turned round, it must head for the
// point it came from, index 1 at x = 10, and when the buff ends go for index 2 again.
TEST_F(BuffTest, TerrorSendsTheUnitBackAlongItsPath) {
  Unit* u = Walker("U", "ENEMY", 5, {{20, 0}, {10, 0}, {0, 0}, {-10, 0}});
  MoverOf(u).nextWayPoint = 2;
  Buff* fear = Kind("Fear", {{"type", "Terror"}});
  Buff::ApplyToUnit(nullptr, u, fear, 1);
  EXPECT_TRUE(MoverOf(u).inverse);
  EXPECT_EQ(MoverOf(u).nextWayPoint, 1);
  Step(10);
  EXPECT_GT(Pos(u).x, 5.0f);  // walking back
  RunFor(1);
  EXPECT_FALSE(MoverOf(u).inverse);
  EXPECT_EQ(MoverOf(u).nextWayPoint, 2);

  // Whoever was fighting it lets go.
  Unit* foe = Walker("Foe", "ENEMY", 8);
  Unit* ally = Walker("Ally", "ALLY", 7);
  MeleeOf(ally).TargetFoundEvent.Raise(foe);
  ASSERT_EQ(MeleeOf(ally).GetTarget(), foe);
  Buff::ApplyToUnit(nullptr, foe, fear, 1);
  EXPECT_EQ(MeleeOf(ally).GetTarget(), nullptr);
}

// The three buffs cover a changed stat, a changed scale and a fired effect, to show that death
// undoes the first two and does not fire the third again.
TEST_F(BuffTest, DeathRemovesEveryBuffBeforeTheCorpsePerishes) {
  Unit* source = Stand("Source");
  Unit* u = Walker("U", "ENEMY", 5);
  Buff* slow = Kind("Slow", Slow());
  Buff* grow = Kind("Grow", {{"type", "ScaleBuff"}, {"scale", 2}});
  Buff* mark = Kind("Mark", {{"type", "EffectBuff"}, {"effect", Ref("Ping", "ProbeUnitEffect")}}, {{"Ping", "ProbeUnitEffect"}});
  // 30 seconds is far longer than the test runs, so only the death can end them.
  for (Buff* b : {slow, grow, mark}) Buff::ApplyToUnit(source, u, b, 30);
  EXPECT_EQ(FiringTexts(), std::vector<std::string>{"Ping:Source>U"});  // fired once, on application
  EXPECT_EQ(u->GetTransform().GetLocalScale(), Engine::Vector3(2, 2, 2));
  ASSERT_EQ(u->buffs.size(), 3u);

  // This reference turns empty when the unit is destroyed, so it can be tested safely later,
  // unlike the plain pointer.
  Engine::Ref<Unit> ref(u);
  // No step runs between this and the checks below, so the buffs have to be removed within the
  // call itself.
  HealthOf(u).SetLife(0);
  EXPECT_TRUE(u->buffs.empty());
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 2);
  EXPECT_EQ(u->GetTransform().GetLocalScale(), Engine::Vector3(1, 1, 1));
  // Each instance is back in its own template's pool, no longer tied to the unit. Had it stayed a
  // child of the unit, it would have been destroyed with the corpse.
  for (Buff* b : {slow, grow, mark}) EXPECT_EQ(ObjectPool::FreeCount(b), 1u);
  RunFor(1.1);
  EXPECT_FALSE(ref);  // the corpse is gone; the instances wait in the pool
  for (Buff* b : {slow, grow, mark}) EXPECT_EQ(ObjectPool::FreeCount(b), 1u);
  EXPECT_EQ(FiringTexts().size(), 1u);
}

// "Body/Head" exists on the unit and "Body/Tail" does not, which gives one case of each kind. The
// Halo takes the place and scale of the mount point: x 3 from the unit, y 1 + 0.5 from body and
// head. The Aura falls back to the template's own offset of 0.25 along z.
TEST_F(BuffTest, InstancesSitAtTheirMountPointOrTheTemplatesPlace) {
  json j = Standing("U");
  j["transform"]["position"] = {3, 0, 0};
  j["children"] = {{{"name", "Body"},
                    {"transform", {{"position", {0, 1, 0}}}},
                    {"children", {{{"name", "Head"}, {"transform", {{"position", {0, 0.5, 0}}, {"scale", {2, 2, 2}}}}}}}}};
  Unit* u = SpawnUnit(j);
  auto kind = [&](const std::string& name, const std::string& offset) {
    return Template<Buff>({{"name", name},
                           {"transform", {{"position", {0, 0, 0.25}}}},
                           {"components", {{{"type", "StatsBuff"}, {"offset", offset}}}}});
  };
  Buff::ApplyToUnit(nullptr, u, kind("Halo", "Body/Head"), 5);
  Buff::ApplyToUnit(nullptr, u, kind("Aura", "Body/Tail"), 5);
  Buff* halo = nullptr;
  Buff* aura = nullptr;
  // Buffs are keyed by type, so the object's name decides which of the two pointers receives the
  // instance.
  for (const auto& [type, b] : u->buffs) (b.Get()->GetSceneObject()->GetName() == "Halo" ? halo : aura) = b.Get();
  ASSERT_TRUE(halo && aura);
  // The instance hangs on the unit itself and not on the head; only the head's placement is
  // copied.
  EXPECT_EQ(halo->GetTransform().GetParent(), &u->GetTransform());
  EXPECT_EQ(halo->GetTransform().GetPosition(), Engine::Vector3(3, 1.5f, 0));
  EXPECT_EQ(halo->GetTransform().GetLocalScale(), Engine::Vector3(2, 2, 2));
  EXPECT_EQ(aura->GetTransform().GetLocalPosition(), Engine::Vector3(0, 0, 0.25f));
}

TEST_F(BuffTest, PolymorphSwapsTheModelAndBringsItBack) {
  json j = Standing("U");
  j["children"] = {{{"name", "Model"}, {"components", {{{"type", "RecordingPlayer"}}}}}};
  Unit* u = SpawnUnit(j);
  Step();  // the actor picks up its model
  auto* model = static_cast<RecordingPlayer*>(u->GetActor()->GetAnimationPlayer());
  ASSERT_NE(model, nullptr);
  // Something must be playing before the hex, since the test checks that the disguise and later
  // the returned model carry on with it.
  u->GetActor()->Play("idle", true);
  auto* frog = Template<Engine::AnimationPlayer>({{"name", "Frog"}, {"components", {{{"type", "RecordingPlayer"}}}}});
  Buff* hex = Kind("Hex", {{"type", "Polymorph"}});
  // The player to copy is set on the template, so instances made from it share the same frog
  // template.
  static_cast<Combat::Buffs::Polymorph*>(hex)->player = frog;
  Buff::ApplyToUnit(nullptr, u, hex, 1);

  auto* disguise = static_cast<RecordingPlayer*>(u->GetActor()->GetAnimationPlayer());
  ASSERT_NE(disguise, model);
  EXPECT_EQ(disguise->GetSceneObject()->GetName(), "Frog");
  EXPECT_EQ(disguise->GetTransform().GetParent(), &u->GetTransform());
  EXPECT_EQ(disguise->plays, std::vector<std::string>{"idle loop"});
  // The real model is detached and switched off but kept alive, ready to be put back.
  EXPECT_EQ(model->GetTransform().GetParent(), nullptr);
  EXPECT_FALSE(model->GetSceneObject()->IsActiveSelf());

  // Taken while the disguise exists, because the hex destroys it at its end and a plain pointer
  // could not tell.
  Engine::Ref<Engine::SceneObject> disguiseObj(disguise->GetSceneObject());
  // Remembering the count lets the last check look at the first animation played after the model's
  // return, ignoring earlier ones.
  size_t playsBefore = model->plays.size();
  RunFor(1.1);
  EXPECT_FALSE(disguiseObj);
  EXPECT_EQ(u->GetActor()->GetAnimationPlayer(), model);
  EXPECT_EQ(model->GetTransform().GetParent(), &u->GetTransform());
  EXPECT_TRUE(model->GetSceneObject()->IsActiveSelf());
  ASSERT_GT(model->plays.size(), playsBefore);
  EXPECT_EQ(model->plays[playsBefore], "idle loop");
}

// The hex on A ends in an unusual way, with its disguise already gone, and the same pooled
// instance then goes to B, which has no model. Anything the instance still remembered of A would
// show up on B.
TEST_F(BuffTest, APolymorphInstanceReusedOnAnotherUnitBringsBackNoForeignModel) {
  json withModel = Standing("A");
  withModel["children"] = {{{"name", "Model"}, {"components", {{{"type", "RecordingPlayer"}}}}}};
  Unit* a = SpawnUnit(withModel);
  Unit* b = Stand("B", "ALLY", 2);  // no model of its own
  Step();
  auto* frog = Template<Engine::AnimationPlayer>({{"name", "Frog"}, {"components", {{{"type", "RecordingPlayer"}}}}});
  Buff* hex = Kind("Hex", {{"type", "Polymorph"}});
  static_cast<Combat::Buffs::Polymorph*>(hex)->player = frog;

  // A's disguise is destroyed by something else while the hex lasts.
  Buff::ApplyToUnit(nullptr, a, hex, 0.5f);
  Engine::Object::Destroy(a->GetActor()->GetAnimationPlayer()->GetSceneObject());
  RunFor(0.6);
  // Exactly one free instance means the next application takes this one, without which the test
  // would prove nothing.
  ASSERT_EQ(ObjectPool::FreeCount(hex), 1u);

  Buff::ApplyToUnit(nullptr, b, hex, 0.5f);
  RunFor(0.6);
  ASSERT_EQ(ObjectPool::FreeCount(hex), 1u);
  // A model kept from the first use would be attached to B when the hex ends, so none of B's
  // children may bear A's model name.
  for (Engine::Transform* child : b->GetTransform().Children())
    EXPECT_NE(child->GetSceneObject()->GetName(), "Model") << "B took A's model";
}

}  // namespace
}  // namespace Varnok::Testing::Fx
