// API.Unit: creating, moving, healing, selecting and re-levelling units from
// scripts, and the hero spawner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "abilities/deploy_troops.h"
#include "combat/actor.h"
#include "combat/states/state_type.h"
#include "effects/effect.h"
#include "geometry/path.h"
#include "presentation/mouse_handler.h"
#include "scripting/lua_hero_spawner.h"
#include "tests/scripting/battle_world.h"
#include "util/attachments.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;
using Engine::Vector3;

class LibUnit : public BattleWorld {
 protected:
  // A straight road from (0, 0) to (11, 0), sampled every 1.
  Geometry::Path* Road(const char* global = "road") {
    Engine::SceneObject* road = Spawn(R"({"name": "Road",
      "components": [{"type": "Path", "sampleInterval": 1, "nodes": ["A", "B"]}],
      "children": [
        {"name": "A", "transform": {"position": [0, 0, 0]}, "components": [{"type": "Node"}]},
        {"name": "B", "transform": {"position": [11, 0, 0]}, "components": [{"type": "Node"}]}]})");
    SetGlobal(global, road);
    return road->GetComponent<Geometry::Path>();
  }
};

TEST_F(LibUnit, ArgumentsAreCheckedAndMissingComponentsFail) {
  SpawnUnit(UnitJson("Orc"), "orc");
  SetGlobal("plain", Engine::SceneObject::Create("Plain"));
  EXPECT_THAT(ErrorOf("API.Unit.GetLife(orc, 1)"), HasSubstr("invalid arguments to method: Varnok.Lua.LibUnit.GetLife"));
  EXPECT_THAT(ErrorOf("API.Unit.GetLife('orc')"), HasSubstr("bad argument #1 to 'API.Unit.GetLife'"));
  EXPECT_THAT(ErrorOf("API.Unit.GetLife(plain)"), HasSubstr("'Plain' has no Health"));
  EXPECT_THAT(ErrorOf("API.Unit.GetLife(nil)"), HasSubstr("nil or a destroyed object"));
  EXPECT_THAT(ErrorOf("API.Unit.ReleaseTargets(orc)"), HasSubstr("'Orc' has no Melee"));
  EXPECT_THAT(ErrorOf("API.Unit.SetTeam(orc, -1)"), HasSubstr("team"));
  // A component stands for its unit's scene object.
  Run("assert(API.Unit.GetMaxLife(orc) == 100)");
}

TEST_F(LibUnit, LifeRatiosAndSetters) {
  json j = UnitJson("Orc");
  Comp(j, "RegularUnit")["maxLife"]["baseValue"] = 3;
  Combat::Unit* u = SpawnUnit(j, "orc");
  struct Case {
    const char* script;
    const char* result;
  } cases[] = {
      {"API.Unit.SetLife(orc, 0, 1) return string.format('%.6f', API.Unit.GetLifeRatio(orc))", "0.333000"},
      {"API.Unit.SetLife(orc, 0, 2) return string.format('%.6f', API.Unit.GetLifeRatio(orc))", "0.667000"},
      {"API.Unit.SetLife(orc, 1, 0) return API.Unit.GetLife(orc)", "3"},
      {"API.Unit.SetShield(orc, 0.5, 1) return API.Unit.GetMaxShield(orc) .. ' ' .. API.Unit.GetLife(orc)", "20 3"},
      {"API.Unit.SetLife(orc, 0, 0) return API.Unit.GetLifeRatio(orc)", "0"},  // dead
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.script), c.result) << c.script;
  EXPECT_TRUE(HealthOf(u).IsDead());
  EXPECT_FLOAT_EQ(HealthOf(u).GetShield(), 11.0f);

  Combat::Unit* big = SpawnUnit(UnitJson("Ogre"), "ogre");
  EXPECT_EQ(Eval("API.Unit.SetLife(ogre, 0, 50) return API.Unit.GetLife(ogre)"), "50");
  EXPECT_EQ(Eval("API.Unit.SetLife(ogre, 0.5, 10) return API.Unit.GetLife(ogre)"), "60");
  // A lock keeps life from falling below its share of the maximum.
  EXPECT_EQ(Eval("API.Unit.LockLife(ogre, 0.4) API.Unit.SetLife(ogre, 0, 10) return API.Unit.GetLife(ogre)"), "40");
  EXPECT_EQ(Eval("API.Unit.UnlockLife(ogre) API.Unit.SetLife(ogre, 0, 10) return API.Unit.GetLife(ogre)"), "10");
  EXPECT_EQ(Eval("API.Unit.SetPerishTime(ogre, 4.5) return API.Unit.GetPerishTime(ogre)"), "4.5");
  EXPECT_FLOAT_EQ(HealthOf(big).perishTime, 4.5f);
}

TEST_F(LibUnit, DeadUnitsReviveAndBoostTheirCountdown) {
  Combat::Unit* u = SpawnUnit(UnitJson("Orc"), "orc");
  HealthOf(u).autoRevive = true;
  Run("API.Unit.SetLife(orc, 0, 0)");
  ASSERT_TRUE(HealthOf(u).IsDead());
  Run("API.Unit.BoostRevive(orc, 0.6)");
  EXPECT_NEAR(HealthOf(u).GetRemainingTime(), 0.4f, 1e-6);
  Step(21);  // 0.4 s: revived by its own countdown
  EXPECT_FALSE(HealthOf(u).IsDead());
  Run("API.Unit.SetLife(orc, 0, 0) API.Unit.Revive(orc)");
  EXPECT_FALSE(HealthOf(u).IsDead());
  EXPECT_EQ(Eval("return API.Unit.GetLife(orc)"), "100");
}

TEST_F(LibUnit, SetPropertyFloatAppliesAModifierToTheNamedStat) {
  Combat::Unit* u = SpawnUnit(UnitJson("Orc"), "orc");
  Run("API.Unit.SetPropertyFloat(orc, 6, 1, 0.5, 2)");  // move speed: (2 + 1) * 2 + 0.5
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 6.5f);
  Run("API.Unit.SetPropertyFloat(orc, 13, 4, 0, 1)");
  EXPECT_FLOAT_EQ(u->GetSpecialDamage(), 4.0f);
  for (int prop : {14, -1}) {
    log.Clear();
    Run("API.Unit.SetPropertyFloat(orc, " + std::to_string(prop) + ", 100, 100, 100)");
    EXPECT_EQ(log.Messages(Engine::LogLevel::Error),
              std::vector<std::string>{"Unknown unit property: " + std::to_string(prop)});
  }
  EXPECT_FLOAT_EQ(u->GetMoveSpeed(), 6.5f);
  EXPECT_FLOAT_EQ(u->GetMaxLife(), 100.0f);
  EXPECT_EQ(Eval("local a = API.Unit.GetUnitAttributes(orc) return a.max_life .. ' ' .. a.move_speed .. ' ' .. "
                 "a.base_range .. ' ' .. a.special_damage"),
            "100 6.5 1.5 4");
}

TEST_F(LibUnit, SetPathPlacesTheUnitAtTheFirstWayPoint) {
  Geometry::Path* path = Road();
  Combat::Unit* u = SpawnUnit(UnitJson("Orc", "ENEMY", 30, 30), "orc");
  Run("API.Unit.SetPath(orc, road, 0)");
  const auto& expected = *path->GetWayPoints(0);
  ASSERT_GE(expected.size(), 10u);
  EXPECT_THAT(MoverOf(u).wayPoints, ::testing::ElementsAreArray(expected));
  EXPECT_EQ(MoverOf(u).nextWayPoint, 0);
  EXPECT_NEAR(u->GetTransform().GetPosition().x, expected[0].x, 1e-5);
  EXPECT_NEAR(u->GetTransform().GetPosition().z, expected[0].y, 1e-5);
}

TEST_F(LibUnit, SetPath2GoesOnFromTheNearestWayPointWithoutMoving) {
  Geometry::Path* path = Road();
  const auto& points = *path->GetWayPoints(0);
  ASSERT_GE(points.size(), 12u);
  const Vector3 at{points[7].x + 0.05f, 0, points[7].y + 0.1f};
  Combat::Unit* u = SpawnUnit(UnitJson("Orc", "ENEMY", at.x, at.z), "orc");
  MoverOf(u).nextWayPoint = 3;
  Run("API.Unit.SetPath2(orc, road, 0)");
  EXPECT_EQ(MoverOf(u).nextWayPoint, 7);
  EXPECT_EQ(u->GetTransform().GetPosition(), at);
  Step();
  EXPECT_EQ(MoverOf(u).nextWayPoint, 7);  // walks on towards 7, not back to 0
  EXPECT_LT(Vector3::Distance(u->GetTransform().GetPosition(), {points[7].x, 0, points[7].y}), 0.12f);

  // Between two way points at equal distance the earlier one wins; an empty
  // path gives 0.
  Geometry::Path* shortRoad = Spawn(R"({"name": "Short",
      "components": [{"type": "Path", "sampleInterval": 2, "nodes": ["A", "B"]}],
      "children": [
        {"name": "A", "transform": {"position": [0, 0, 0]}, "components": [{"type": "Node"}]},
        {"name": "B", "transform": {"position": [2, 0, 0]}, "components": [{"type": "Node"}]}]})")
                                  ->GetComponent<Geometry::Path>();
  SetGlobal("short", shortRoad->GetSceneObject());
  ASSERT_EQ(*shortRoad->GetWayPoints(0), (std::vector<Engine::Vector2>{{0, 0}, {2, 0}}));
  Combat::Unit* mid = SpawnUnit(UnitJson("Mid", "ENEMY", 1, 0), "mid");
  MoverOf(mid).nextWayPoint = 1;
  Run("API.Unit.SetPath2(mid, short, 0)");
  EXPECT_EQ(MoverOf(mid).nextWayPoint, 0);
  Spawn(R"({"name": "Stub", "components": [{"type": "Path", "nodes": ["A"]}],
            "children": [{"name": "A", "components": [{"type": "Node"}]}]})");
  SetGlobal("stub", Engine::SceneObject::Find("Stub"));
  Run("API.Unit.SetPath2(orc, stub, 0)");
  EXPECT_TRUE(MoverOf(u).wayPoints.empty());
  EXPECT_EQ(MoverOf(u).nextWayPoint, 0);
}

TEST_F(LibUnit, WayPointsFromTablesAndMoveOrders) {
  Combat::Unit* u = SpawnUnit(UnitJson("Orc"), "orc");
  Run("API.Unit.SetWayPoints(orc, {1, 2, 3}, {4, 5, 6})");
  EXPECT_THAT(MoverOf(u).wayPoints, ::testing::ElementsAre(Engine::Vector2{1, 4}, Engine::Vector2{2, 5}, Engine::Vector2{3, 6}));
  EXPECT_EQ(u->GetState(), Combat::States::StateType::DEFAULT);  // not notified
  // A short second list fails after the points converted so far.
  EXPECT_THAT(ErrorOf("API.Unit.SetWayPoints(orc, {7, 8, 9}, {1, 2})"), HasSubstr("'waypointY': element 3"));
  EXPECT_EQ(MoverOf(u).wayPoints, (Combat::Components::WayPointList{{7, 1}, {8, 2}}));
  EXPECT_THAT(ErrorOf("API.Unit.SetWayPoints(orc, {7, 'x'}, {1, 2})"), HasSubstr("'waypointX': element 2"));
  EXPECT_EQ(MoverOf(u).wayPoints.size(), 1u);

  Run("API.Unit.Move2(orc, 5, 99, -2)");
  EXPECT_EQ(MoverOf(u).wayPoints, (Combat::Components::WayPointList{{5, -2}}));
  EXPECT_EQ(u->GetState(), Combat::States::StateType::MOVING);

  Combat::Unit* v = SpawnUnit(UnitJson("Goblin"), "goblin");
  Engine::SceneObject* a = Engine::SceneObject::Create("A");
  a->GetTransform().SetPosition({1, 7, 2});
  Engine::SceneObject* b = Engine::SceneObject::Create("B");
  b->GetTransform().SetPosition({-3, 0, 4});
  SetGlobal("a", a);
  SetGlobal("b", b);
  Run("API.Unit.Move(goblin, {a, b})");
  EXPECT_EQ(MoverOf(v).wayPoints, (Combat::Components::WayPointList{{1, 2}, {-3, 4}}));
  EXPECT_EQ(v->GetState(), Combat::States::StateType::MOVING);
  EXPECT_THAT(ErrorOf("API.Unit.Move(goblin, {a, 3})"), HasSubstr("element 2 is a number"));

  Run("API.Unit.SetTarget(goblin, a)");
  EXPECT_EQ(MoverOf(v).target.Get(), &a->GetTransform());
  Run("API.Unit.SetTarget(goblin, nil)");
  EXPECT_EQ(MoverOf(v).target.Get(), nullptr);
}

TEST_F(LibUnit, RallyPointsOfBarracksAndOfWalkingUnits) {
  // A tower with a Mover of its own, a rally-point spell and a squad of two
  // copied from its inactive child "Template".
  json soldier = UnitJson("Soldier", "ALLY");
  soldier["active"] = false;
  json tower = UnitJson("Tower", "ALLY", 10, 0);
  tower["children"] = {
      soldier,
      {{"name", "Barracks"},
       {"components", {{{"type", "DeployTroops"}, {"maxCount", 2}, {"radius", 1}, {"troop", {{"ref", "Soldier"}}}}}}},
      {{"name", "Flag"}, {"components", {{{"type", "SetRallyPoint"}, {"range", 3}}}}}};
  Combat::Unit* t = SpawnUnit(tower, "tower");
  Combat::Unit* orc = SpawnUnit(UnitJson("Orc"), "orc");
  SpawnUnit(UnitJson("Archer", "ALLY", 0, 5), "archer");
  Spawn(R"({"name": "Bow", "components": [{"type": "RangedAttack", "range": 5}]})")
      ->GetTransform()
      .SetParent(&Engine::SceneObject::Find("Archer")->GetTransform());
  Engine::SceneObject* flag = Engine::SceneObject::Create("Marker");
  flag->GetTransform().SetPosition({6, 0, -2});
  SetGlobal("marker", flag);
  SetGlobal("plain", Engine::SceneObject::Create("Plain"));

  EXPECT_EQ(Eval("return table.concat(API.Unit.GetRallyPoint(tower), ' ')"), "10 0 0");  // it starts at home
  EXPECT_EQ(Eval("return API.Unit.GetMaxRange(tower)"), "4.5");
  EXPECT_EQ(Eval("return API.Unit.GetMaxRange(archer)"), "6.5");
  EXPECT_EQ(Eval("return API.Unit.GetMaxRange(orc)"), "0");

  Run("API.Unit.SetRallyPoint2(tower, 4, 0, 2)");
  EXPECT_EQ(Eval("return table.concat(API.Unit.GetRallyPoint(tower), ' ')"), "4 0 2");
  EXPECT_TRUE(MoverOf(t).wayPoints.empty());  // the tower itself stays
  auto& barracks = *Engine::SceneObject::Find("Barracks")->GetComponent<Combat::Abilities::DeployTroops>();
  Combat::Unit* first = barracks.GetTroops()[0].unit.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MoverOf(first).wayPoints, Combat::Components::WayPointList{barracks.GetRallyPoint(0)});
  EXPECT_EQ(first->GetState(), Combat::States::StateType::MOVING);
  Run("API.Unit.SetRallyPoint(tower, marker)");
  EXPECT_EQ(Eval("return table.concat(API.Unit.GetRallyPoint(tower), ' ')"), "6 0 -2");

  // A walking unit gets a one-point path, without being told to move.
  Run("API.Unit.SetRallyPoint2(orc, 3, 7, -1)");
  EXPECT_EQ(MoverOf(orc).wayPoints, (Combat::Components::WayPointList{{3, -1}}));
  EXPECT_EQ(orc->GetState(), Combat::States::StateType::DEFAULT);
  EXPECT_EQ(Eval("return table.concat(API.Unit.GetRallyPoint(orc), ' ')"), "3 0 -1");
  EXPECT_EQ(Eval("return table.concat(API.Unit.GetRallyPoint(plain), ' ')"), "0 0 0");
  EXPECT_THAT(ErrorOf("API.Unit.SetRallyPoint2(plain, 1, 0, 1)"), HasSubstr("'Plain' has no Mover"));
}

TEST_F(LibUnit, AMoveToWhereTheUnitStandsEndsAtOnce) {
  Combat::Unit* u = SpawnUnit(UnitJson("Orc", "ENEMY", 2, 3), "orc");
  Step(2);  // it has nowhere to go: its empty path is done
  Run("API.Unit.Move2(orc, 2, 0, 3)");
  EXPECT_EQ(u->GetState(), Combat::States::StateType::MOVING);
  Step(3);
  EXPECT_EQ(u->GetState(), Combat::States::StateType::DEFAULT);
}

TEST_F(LibUnit, MoverPlanes) {
  Combat::Unit* u = SpawnUnit(UnitJson("Bat"), "bat");
  SetGlobal("plain", Engine::SceneObject::Create("Plain"));
  struct Case {
    const char* set;
    const char* get;
  } cases[] = {{"air", "air"}, {"water", "water"}, {"lava", "water"}, {"ground", "ground"}, {"AIR", "ground"}};
  for (const Case& c : cases)
    EXPECT_EQ(Eval(std::string("API.Unit.SetMoverPlane(bat, '") + c.set + "') return API.Unit.GetMoverPlane(bat)"),
              c.get)
        << c.set;
  EXPECT_EQ(MoverOf(u).plane, Combat::PlaneType::GROUND);
  EXPECT_EQ(Eval("API.Unit.SetMoverPlane(plain, 'air') return tostring(API.Unit.GetMoverPlane(plain))"), "nil");
}

TEST_F(LibUnit, CreatingUnitsAndFindingTheirParts) {
  json t = UnitJson("Orc");
  t["children"] = {{{"name", "Body"}, {"children", {{{"name", "Attack"}, {"components", {{{"type", "MeleeAttack"}}}}}}}},
                   {{"name", "Sleeping"}, {"active", false}, {"components", {{{"type", "MeleeAttack"}}}}}};
  Engine::SceneObject* tmpl = MakeTemplate(t.dump());
  SetGlobal("orcTemplate", tmpl);
  Engine::SceneObject* marker = Engine::SceneObject::Create("Gate");
  marker->GetTransform().SetPosition({-4, 0, 6});
  SetGlobal("gate", marker);
  Run(R"(
    a = API.Unit.Create2(orcTemplate, 3, 0, -1)
    b = API.Unit.Create(orcTemplate, gate)
    local function at(o) local p = API.Object.GetPosition(o) return p[1] .. ',' .. p[3] end
    assert(tostring(a) == 'Orc (SceneObject)' and a ~= b and a ~= orcTemplate)
    assert(at(a) == '3,-1' and at(b) == '-4,6', at(a) .. ' ' .. at(b))
    assert(API.Object.GetActiveSelf(a))
    local attack = API.Unit.AbilityGet(a, 'Attack')
    assert(attack and API.Object.GetParent(attack) == API.Object.FindChild(a, 'Body', false, false))
    assert(API.Unit.AbilityExists(a, 'Attack'))
    assert(API.Unit.AbilityGet(a, 'Sleeping') == nil, 'inactive abilities do not count')
    assert(API.Unit.AbilityGet(a, 'Body') == nil, 'objects without an ability do not count')
    assert(not API.Unit.AbilityExists(a, 'attack'), 'names compare case-sensitively')
    assert(API.Unit.GetParentUnit(attack) == a)
    assert(API.Unit.GetParentUnit(a) == a)
    assert(API.Unit.GetParentUnit(gate) == nil)
  )");
  EXPECT_NE(tmpl->GetComponent<Combat::Unit>(), nullptr);
  EXPECT_EQ(Eval("return API.Unit.GetLife(a)"), "100");  // a live unit of its own
}

TEST_F(LibUnit, AddChildGoesUnderTheParentsParentAtAMountPointOrAtTheChildsLocalPlacement) {
  Engine::SceneObject* root = Engine::SceneObject::Create("Tower");
  Engine::SceneObject* slot = Engine::SceneObject::Create("Slot", &root->GetTransform());
  Engine::SceneObject* mounts = Engine::SceneObject::Create("Mounts", &root->GetTransform());
  Engine::SceneObject* top = Engine::SceneObject::Create("Top", &mounts->GetTransform());
  root->GetTransform().SetPosition({10, 0, 0});
  top->GetTransform().SetPosition({10, 3, 1});
  Engine::SceneObject* flag = MakeTemplate(R"({"name": "Flag", "transform": {"position": [1, 2, 3]}})");
  SetGlobal("slot", slot);
  SetGlobal("flag", flag);
  Run(R"(
    onTop = API.Unit.AddChild(slot, flag, 'Mounts/Top')
    plain = API.Unit.AddChild(slot, flag, 'Mounts/Nowhere')
  )");
  Engine::SceneObject* onTop = Engine::SceneObject::Find("Tower/Flag");
  ASSERT_NE(onTop, nullptr);
  std::vector<Engine::SceneObject*> flags;
  for (Engine::Transform* c : root->GetTransform().Children())
    if (c->GetSceneObject()->GetName() == "Flag") flags.push_back(c->GetSceneObject());
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0]->GetTransform().GetPosition(), (Vector3{10, 3, 1}));
  EXPECT_EQ(flags[1]->GetTransform().GetLocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_TRUE(flags[1]->IsActiveSelf());
}

TEST_F(LibUnit, ScriptedAnimationsReturnToIdleWhenComplete) {
  Combat::Unit* u = SpawnUnit(UnitJson("Orc"), "orc");
  Combat::Components::Actor& actor = *u->GetActor();
  Run("API.Unit.PlayAnimation(orc, 'cheer', false, 0.1, 0.3, true)");
  EXPECT_TRUE(actor.IsBlocking());
  EXPECT_EQ(actor.GetCurrentAnimation().action, "cheer");
  RunFor(0.2);
  EXPECT_TRUE(actor.IsBlocking());
  RunFor(0.15);
  EXPECT_FALSE(actor.IsBlocking());
  EXPECT_EQ(actor.GetCurrentAnimation().action, "idle");
  EXPECT_TRUE(actor.GetCurrentAnimation().isLooping);

  Run("API.Unit.PlayAnimation(orc, 'wave', true, 0, 0, true)");  // a plain play
  EXPECT_FALSE(actor.IsBlocking());
  EXPECT_EQ(actor.GetCurrentAnimation().action, "wave");
  EXPECT_FALSE(actor.HasCallback());
  Run("API.Unit.LockDirection(orc, true)");
  EXPECT_TRUE(actor.lockDirection);
}

TEST_F(LibUnit, SelectionIsThePointerFocusOfTheUnitsHandler) {
  json j = UnitJson("Tower", "ALLY");
  j["children"] = {{{"name", "Click"}, {"components", {{{"type", "MouseHandler"}}}}}};
  Combat::Unit* u = SpawnUnit(j, "tower");
  SpawnUnit(UnitJson("Orc"), "orc");
  Run(R"(
    assert(not API.Unit.IsSelected(tower))
    API.Unit.Select(tower)
    assert(API.Unit.IsSelected(tower))
    assert(not API.Unit.IsSelected(orc), 'a unit without a handler is never selected')
  )");
  EXPECT_EQ(MouseHandler::GetFocus(), u->GetSceneObject()->GetComponentInChildren<MouseHandler>());
  EXPECT_THAT(ErrorOf("API.Unit.Select(orc)"), HasSubstr("'Orc' has no MouseHandler"));
  EXPECT_NE(MouseHandler::GetFocus(), nullptr);
  Run("API.Unit.UnSelect() assert(not API.Unit.IsSelected(tower))");
  EXPECT_EQ(MouseHandler::GetFocus(), nullptr);
}

class HeroSpawner : public LibUnit {
 protected:
  HeroSpawner() {
    Engine::SceneObject* hero = MakeTemplate(R"({"name": "Hero",
      "components": [{"type": "RegularUnit", "team": "ALLY"}, {"type": "Health"}, {"type": "Attachments"}]})");
    Engine::SceneObject* fire = MakeTemplate(R"({"name": "Fire", "components": [{"type": "DealDamage"}]})");
    Engine::SceneObject* halo = MakeTemplate(R"({"name": "Halo"})");
    Engine::SceneObject* obj = Engine::SceneObject::Create("Spawner");
    obj->SetActive(false);
    spawner = obj->AddComponent<Lua::LuaHeroSpawner>();
    spawner->scriptText = Script("spawner", "return {}");
    spawner->unit = hero->GetComponent<Combat::Unit>();
    auto& g = spawner->heroGrowthAttributes;
    g.maxLife = {100, 10, 5, 1};
    g.moveSpeed = {1.5f, 0, 0.1f, 0};
    g.castSpeed = {1, 0.5f, 0, 0};
    g.normalDamage = {8, 2, 1, 0.5f};
    g.specialDamage = {3, 0, 0, 2};
    spawner->abilities.resize(2);
    spawner->abilities[0].levels.resize(5);
    Lua::AbilityLevel& one = spawner->abilities[0].levels[1];
    one.namedEffects = {{"burn", fire->GetComponent<Combat::Effects::Effect>()}};
    one.attachment.obj = halo;
    one.displayRadius = 2.5f;
    obj->SetActive(true);
    SetGlobal("spawner", obj);
  }
  Lua::LuaHeroSpawner* spawner;
};

TEST_F(HeroSpawner, LevelsSetEveryStatFromItsGrowth) {
  Run("hero = API.Unit.SpawnHero(spawner)");
  Engine::SceneObject* hero = Engine::SceneObject::Find("Hero");
  ASSERT_NE(hero, nullptr);
  Combat::Unit* u = hero->GetComponent<Combat::Unit>();
  u->maxShield.SetBaseValue(40);
  Run("API.Unit.HeroApplyLevel(spawner, hero, 0, 1)");
  EXPECT_EQ(hero->GetName(), "Hero Rank0 Lv1");
  EXPECT_FLOAT_EQ(u->maxLife.baseValue, 100);
  EXPECT_FLOAT_EQ(u->moveSpeed.baseValue, 1.5f);
  EXPECT_FLOAT_EQ(u->castSpeed.baseValue, 1);
  EXPECT_FLOAT_EQ(u->maxShield.baseValue, 0);  // every stat, even those without growth
  Run("API.Unit.HeroApplyLevel(spawner, hero, 2, 3)");
  EXPECT_EQ(hero->GetName(), "Hero Rank2 Lv3");  // from the template's name, not the current one
  EXPECT_FLOAT_EQ(u->maxLife.baseValue, 100 + 10 * 2 + 5 * 2 + 1 * 4);
  EXPECT_FLOAT_EQ(u->normalDamage.baseValue, 8 + 2 * 2 + 1 * 2 + 0.5f * 4);
  EXPECT_FLOAT_EQ(HealthOf(u).GetMaxLife(), 134);
  EXPECT_EQ(Eval("local a = API.Unit.GetHeroAttributes(spawner, 2, 3) "
                 "return string.format('%g %g %g %g %s', a.max_life, a.move_speed, a.normal_damage, "
                 "a.special_damage, tostring(a.max_shield))"),
            "134 1.7 16 11 nil");
}

TEST_F(HeroSpawner, AbilityLevelsAttachTheirEffectsAndObjects) {
  Run("hero = API.Unit.SpawnHero(spawner) halo = API.Unit.HeroAttachAbility(spawner, hero, 0, 1)");
  Combat::Unit* u = Engine::SceneObject::Find("Hero")->GetComponent<Combat::Unit>();
  ASSERT_EQ(u->effects.count("burn"), 1u);
  EXPECT_EQ(u->effects["burn"].Get()->GetSceneObject()->GetName(), "Fire");
  EXPECT_EQ(Eval("return tostring(halo) .. ' ' .. tostring(API.Object.GetParent(halo) == hero)"),
            "Halo (SceneObject) true");
  EXPECT_EQ(Eval("return API.Unit.HeroGetAbilityDisplayRadius(spawner, 0, 1)"), "2.5");
  EXPECT_EQ(Eval("return tostring(API.Unit.HeroAttachAbility(spawner, hero, 0, 0))"), "nil");  // no object

  struct Case {
    int index, level;
  } bad[] = {{2, 5}, {0, 5}, {1, 0}, {-1, 0}, {0, -1}};
  for (const Case& c : bad) {
    log.Clear();
    const std::string args = std::to_string(c.index) + ", " + std::to_string(c.level);
    EXPECT_EQ(Eval("return tostring(API.Unit.HeroAttachAbility(spawner, hero, " + args + "))"), "nil");
    EXPECT_EQ(Eval("return API.Unit.HeroGetAbilityDisplayRadius(spawner, " + args + ")"), "0");
    const std::string message = "invalid ability index " + std::to_string(c.index) + " level " + std::to_string(c.level);
    ASSERT_EQ(log.Messages(Engine::LogLevel::Error), (std::vector<std::string>{message, message}));
    EXPECT_EQ(log.records.back().context.Get(), spawner->GetSceneObject());
  }
}

TEST_F(HeroSpawner, ASpawnerWithoutATemplateSaysSo) {
  spawner->unit = nullptr;
  EXPECT_THAT(ErrorOf("API.Unit.SpawnHero(spawner)"), HasSubstr("'Spawner' has no hero template"));
  SetGlobal("plain", Engine::SceneObject::Create("Plain"));
  EXPECT_THAT(ErrorOf("API.Unit.SpawnHero(plain)"), HasSubstr("has no LuaHeroSpawner"));
}


TEST_F(LibUnit, AHeroSpawnerIsAuthoredInContent) {
  Engine::SceneObject* tmpl = MakeTemplate(R"({"name": "Spawner", "components": [{"type": "LuaHeroSpawner",
    "unit": {"ref": "Hero", "type": "RegularUnit"},
    "heroGrowthAttributes": {"maxLife": {"baseValue": 100, "dRank": 10, "dLv": 5, "dRankLv": 1},
                             "specialDamage": {"baseValue": 3}},
    "abilities": [{"levels": [{"displayRadius": 2, "namedEffects": [{"name": "burn", "effect": "Hero/Fire"}],
                              "attachment": {"obj": "Hero/Fire", "offset": "Body"}}]}]}],
    "children": [{"name": "Hero", "components": [{"type": "RegularUnit"}],
                  "children": [{"name": "Fire", "components": [{"type": "DealDamage"}]}]}]})");
  const auto* s = tmpl->GetComponent<Lua::LuaHeroSpawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->unit.Get()->GetSceneObject()->GetName(), "Hero");
  EXPECT_FLOAT_EQ(s->heroGrowthAttributes.maxLife.GetValue(1, 2), 116.0f);
  EXPECT_FLOAT_EQ(s->heroGrowthAttributes.specialDamage.GetValue(4, 9), 3.0f);
  ASSERT_EQ(s->abilities.size(), 1u);
  const Lua::AbilityLevel& level = s->abilities[0].levels.at(0);
  EXPECT_FLOAT_EQ(level.displayRadius, 2.0f);
  EXPECT_EQ(level.namedEffects.at(0).effect.Get()->GetSceneObject()->GetName(), "Fire");
  EXPECT_EQ(level.attachment.offset, "Body");
}

}  // namespace
}  // namespace Varnok::Testing
