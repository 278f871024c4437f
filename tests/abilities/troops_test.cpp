// Barracks and commands: troop places, respawns, drift, rally moves, moves
// on the navigation mesh, taunts, troop modifiers and tap-checked attacks.
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/caster.h"
#include "abilities/deploy_troops.h"
#include "abilities/manual_attack.h"
#include "abilities/modify_troops.h"
#include "abilities/move.h"
#include "abilities/set_rally_point.h"
#include "abilities/taunt.h"
#include "combat/battle_events.h"
#include "combat/charge.h"
#include "combat/cooldown.h"
#include "engine/core/error.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_build_input.h"
#include "engine/navigation/nav_mesh_source.h"
#include "tests/combat/combat_fixture.h"
#include "tests/effects/effect_probes.h"

namespace Varnok::Testing {

// Axis-aligned walkable rectangles, for maps without the geometry library.
struct NavRect {
  int area = 0;
  Engine::Vector2 min, max;
  template <class V>
  void Fields(V& v) {
    v("area", area);
    v("min", min);
    v("max", max);
  }
};
class NavRects : public Engine::NavMeshSource {
  VARNOK_OBJECT(NavRects, Engine::NavMeshSource)
 public:
  std::vector<NavRect> rects;
  void CollectAreas(Engine::NavMeshBuildInput& input) override {
    input.cellSize = 0.2f;
    for (const NavRect& r : rects) {
      std::vector<Engine::Vector2> corners = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
      input.AddTriangles(r.area, corners, std::vector<int>{0, 2, 1, 0, 3, 2});
    }
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("rects", rects);
  }
};
VARNOK_DEFINE_TYPE(NavRects)

namespace {

using Combat::Unit;
using Combat::Abilities::DeployTroops;
using Combat::States::StateType;
using Engine::NavMesh;
using Engine::Vector2;
using Engine::Vector3;

// The map: a meadow from -20 to 20, a road along z = 0 (half-width 1), a
// river across it at x 8..10, which the road bridges, and an island off the
// meadow's east edge (x 22..26) that nothing joins.
class TroopTest : public CombatTest {
 protected:
  TroopTest() {
    NavRects::StaticType();
    HitProbe::StaticType();
    Firings().clear();
    Combat::BattleEvents::TroopDeployed.Add(this, &TroopTest::OnDeployed);
    Combat::BattleEvents::RallyPointMoved.Add(this, &TroopTest::OnRallyMoved);
  }
  ~TroopTest() override {
    Combat::BattleEvents::TroopDeployed.Remove(this, &TroopTest::OnDeployed);
    Combat::BattleEvents::RallyPointMoved.Remove(this, &TroopTest::OnRallyMoved);
  }
  // What the battle-wide notices told.
  int deployed = 0, respawned = 0, rallyMoves = 0;
  void OnDeployed(Unit*, bool respawn) {
    ++deployed;
    respawned += respawn;
  }
  void OnRallyMoved(Unit*) { ++rallyMoves; }

  void SpawnMap() {
    json rects = {{{"area", NavMesh::kGroundArea}, {"min", {-20, -20}}, {"max", {20, 20}}},
                  {{"area", NavMesh::kWaterArea}, {"min", {8, -20}}, {"max", {10, 20}}},
                  {{"area", NavMesh::kRoadArea}, {"min", {-20, -1}}, {"max", {20, 1}}},
                  {{"area", NavMesh::kGroundArea}, {"min", {22, -3}}, {"max", {26, 3}}}};
    Spawn(json{{"name", "Map"}, {"components", {{{"type", "NavRects"}, {"rects", rects}}}}}.dump());
  }

  // A soldier template: a fighter of the player's side.
  Unit* TroopTemplate(float findInterval = 0.1f) {
    json j = Fighter("Soldier", "ALLY", 0);
    Comp(j, "Melee")["findInterval"] = findInterval;
    return MakeTemplate(j.dump())->GetComponent<Unit>();
  }

  // A tower at `at` whose child "Barracks" deploys the troops; its caster
  // polls every 0.5 s.
  Unit* Barracks(json deploy, Vector3 at, Unit* troop, json extraChildren = json::array()) {
    deploy["type"] = "DeployTroops";
    json tower = {{"name", "Tower"},
                  {"transform", {{"position", {at.x, at.y, at.z}}}},
                  {"components",
                   {{{"type", "RegularUnit"}, {"team", "ALLY"}, {"baseRange", {{"baseValue", 2}}}},
                    {{"type", "Caster"}, {"pollInterval", 0.5}}}},
                  {"children", {{{"name", "Barracks"}, {"components", {deploy}}}}}};
    for (json& c : extraChildren) tower["children"].push_back(c);
    Engine::SceneObject* tmpl = MakeTemplate(tower.dump());
    tmpl->GetTransform().Find("Barracks")->GetSceneObject()->GetComponent<DeployTroops>()->troop = troop;
    return Engine::Instantiate(*tmpl)->GetComponent<Unit>();
  }
  static DeployTroops& DeployOf(Unit* tower) {
    return *tower->GetTransform().Find("Barracks")->GetSceneObject()->GetComponent<DeployTroops>();
  }
  static Unit* TroopIn(Unit* tower, int slot) { return DeployOf(tower).GetTroops()[static_cast<size_t>(slot)].unit.Get(); }
  static void ExpectAt(Unit* u, Vector2 p, float tolerance, const std::string& what) {
    Vector3 at = Pos(u);
    EXPECT_NEAR(at.x, p.x, tolerance) << what;
    EXPECT_NEAR(at.z, p.y, tolerance) << what;
  }
  // A spell child of a hero: the ability under test with its own cooldown.
  Unit* Hero(const std::string& spellType, json spell = json::object(), Vector3 at = {-5, 0, 0}) {
    json j = Fighter("Hero", "ALLY", at.x, at.z);
    Comp(j, "Melee")["findInterval"] = 0;
    j["components"].push_back({{"type", "Caster"}, {"pollInterval", 0}});
    spell["type"] = spellType;
    spell["cost"] = 1;
    json components = {spell, {{"type", "Cooldown"}, {"cooldown", 5}}, {{"type", "Charge"}, {"charge", 2}, {"capacity", 2}}};
    j["children"] = json::array({{{"name", "Spell"}, {"components", components}}});
    return SpawnUnit(j);
  }
  template <class T>
  static T& SpellOf(Unit* u) {
    return *u->GetTransform().Find("Spell")->GetSceneObject()->GetComponent<T>();
  }
};

TEST_F(TroopTest, SlotsSitClockwiseRoundTheRallyPoint) {
  SpawnMap();
  Unit* tower = Barracks({{"maxCount", 3}, {"radius", 1}}, {0, 0, 0}, TroopTemplate(0));
  DeployTroops& d = DeployOf(tower);
  const Vector2 expected[] = {{1, 0}, {-0.5f, -0.866f}, {-0.5f, 0.866f}};
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_NEAR(d.GetRallyPoint(slot).x, expected[slot].x, 1e-3f) << slot;
    EXPECT_NEAR(d.GetRallyPoint(slot).y, expected[slot].y, 1e-3f) << slot;
  }
  // Deployed at once, the troops walk from the tower to their places.
  for (int slot = 0; slot < 3; ++slot) ASSERT_NE(TroopIn(tower, slot), nullptr) << slot;
  EXPECT_EQ(TroopIn(tower, 0)->GetTransform().GetParent(), &d.GetTransform());
  RunFor(2);
  for (int slot = 0; slot < 3; ++slot) ExpectAt(TroopIn(tower, slot), expected[slot], 0.02f, "slot " + std::to_string(slot));
  EXPECT_EQ(deployed, 3);

  // A squad of one stands on the rally point itself.
  Unit* single = Barracks({{"maxCount", 1}, {"radius", 1}}, {4, 0, 0}, TroopTemplate(0));
  EXPECT_EQ(DeployOf(single).GetRallyPoint(0), Vector2(4, 0));
}

TEST_F(TroopTest, ADeadTroopIsReplacedAtTheFirstPollAfterRespawnTime) {
  SpawnMap();
  Unit* tower = Barracks({{"maxCount", 2}, {"radius", 1}, {"respawnTime", 3}}, {0, 0, 0}, TroopTemplate(0));
  RunFor(1);
  Unit* first = TroopIn(tower, 1);
  const int32_t firstId = first->GetInstanceID();
  double diedAt = Engine::Time::GameTime();
  HealthOf(first).SetLife(0);
  EXPECT_EQ(TroopIn(tower, 1), nullptr);
  double lastPoll = tower->GetCaster()->GetLastPollTime();
  while (!TroopIn(tower, 1) && Engine::Time::GameTime() < diedAt + 10) Step();
  ASSERT_NE(TroopIn(tower, 1), nullptr);
  EXPECT_NE(TroopIn(tower, 1)->GetInstanceID(), firstId);
  double respawnedAt = Engine::Time::GameTime();
  EXPECT_GE(respawnedAt, diedAt + 3 - 1e-4);
  EXPECT_LT(respawnedAt, diedAt + 3 + 0.5 + 1e-4);                        // the first poll after it
  EXPECT_DOUBLE_EQ(tower->GetCaster()->GetLastPollTime(), respawnedAt);  // at a poll
  EXPECT_GT(respawnedAt, lastPoll);
  EXPECT_EQ(deployed, 3);
  EXPECT_EQ(respawned, 1);

  // Disabled and enabled again, the barracks fills every empty slot at once.
  HealthOf(TroopIn(tower, 0)).SetLife(0);
  HealthOf(TroopIn(tower, 1)).SetLife(0);
  DeployOf(tower).GetSceneObject()->SetActive(false);
  DeployOf(tower).GetSceneObject()->SetActive(true);
  EXPECT_NE(TroopIn(tower, 0), nullptr);
  EXPECT_NE(TroopIn(tower, 1), nullptr);
  EXPECT_EQ(respawned, 3);
}

TEST_F(TroopTest, MovingTheRallyPointSendsEveryTroopToItsNewPlaceOutOfItsFight) {
  SpawnMap();
  Unit* tower = Barracks({{"maxCount", 3}, {"radius", 1}}, {0, 0, 0}, TroopTemplate());
  RunFor(1.5);
  // An orc walks into the squad and gets engaged.
  json orc = Fighter("Orc", "ENEMY", 3);
  Unit* enemy = SpawnUnit(orc);
  RunFor(1);
  int fighting = 0;
  for (int slot = 0; slot < 3; ++slot) fighting += TroopIn(tower, slot)->GetState() == StateType::ENGAGED;
  ASSERT_GT(fighting, 0);

  DeployOf(tower).SetRallyPoint({-6, 0, 0});
  for (int slot = 0; slot < 3; ++slot) {
    Unit* t = TroopIn(tower, slot);
    EXPECT_EQ(t->GetState(), StateType::MOVING) << slot;
    EXPECT_EQ(MeleeOf(t).GetTarget(), nullptr) << slot;
  }
  EXPECT_TRUE(MeleeOf(enemy).GetTargetOf().empty() || MeleeOf(enemy).CountTargetOf() == 0);
  HealthOf(enemy).invincible = true;
  enemy->GetSceneObject()->SetActive(false);
  RunFor(5);
  for (int slot = 0; slot < 3; ++slot) {
    Unit* t = TroopIn(tower, slot);
    EXPECT_EQ(t->GetState(), StateType::DEFAULT) << slot;
    ExpectAt(t, DeployOf(tower).GetRallyPoint(slot), 0.02f, "slot " + std::to_string(slot));
  }
  EXPECT_EQ(rallyMoves, 1);

  // The same point again: the troops, already there, arrive at once.
  DeployOf(tower).SetRallyPoint({-6, 0, 0});
  Step(3);
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(TroopIn(tower, slot)->GetState(), StateType::DEFAULT) << slot;
}

TEST_F(TroopTest, ADriftNeverReplacesARoute) {
  SpawnMap();
  Unit* tower = Barracks({{"maxCount", 1}, {"driftDistance", 0.5}, {"driftWaitTime", 3}}, {0, 0, 0}, TroopTemplate(0));
  DeployTroops& d = DeployOf(tower);
  auto due = [&] { return d.GetTroops()[0].nextDriftTime; };
  auto now = [] { return Engine::Time::GameTime(); };
  constexpr double kNever = Combat::Abilities::TroopInfo::kNever;
  Unit* troop = TroopIn(tower, 0);
  // Sent away at once: setting the rally point clears any drift, and none
  // is due while the troop is on its way.
  d.SetRallyPoint({-5, 0, 0});
  EXPECT_EQ(due(), kNever);
  RunFor(1);
  EXPECT_EQ(troop->GetState(), StateType::MOVING);
  EXPECT_EQ(due(), kNever);
  RunFor(2);  // it arrives after 2.5 s
  ASSERT_EQ(troop->GetState(), StateType::DEFAULT);
  ExpectAt(troop, {-5, 0}, 0.02f, "at its place");
  EXPECT_GT(due(), now());  // re-armed on arrival
  EXPECT_LE(due(), now() + 3);

  // It drifts once, when due, and is due again only when it reached the
  // drifted point.
  const double armed = due();
  for (int i = 0; i < 500 && due() != kNever; ++i) Step();
  ASSERT_EQ(due(), kNever);
  EXPECT_GE(now() + 1e-6, armed);
  RunFor(0.6);
  EXPECT_NEAR(Vector2::Distance(Pos(troop).XZ(), {-5, 0}), 0.5f, 0.02f);
  EXPECT_LE(due(), now() + 3);

  // A fighting troop does not drift, even past its drift time.
  troop->MakeTransition(StateType::ENGAGED);
  MoverOf(troop).target = &troop->GetTransform();
  const Vector3 held = Pos(troop);
  const double dueAt = due();
  RunFor(dueAt - now() + 1);
  EXPECT_LT(Vector3::Distance(Pos(troop), held), 1e-4f);
  EXPECT_EQ(due(), dueAt);
}

TEST_F(TroopTest, SetRallyPointPullsNearTapsInAndRefusesFarOrOffRoadOnes) {
  SpawnMap();
  json spell = {{"name", "Spell"}, {"components", {{{"type", "SetRallyPoint"}, {"range", 2}}}}};
  Unit* tower = Barracks({{"maxCount", 2}, {"radius", 0.5}}, {0, 0, 0}, TroopTemplate(0), json::array({spell}));
  auto& rally = *tower->GetTransform().Find("Spell")->GetSceneObject()->GetComponent<Combat::Abilities::SetRallyPoint>();
  struct Case {
    const char* what;
    Vector3 tap;
    bool accepted;
    Vector3 moved;
  } cases[] = {
      {"within reach, on the road", {3, 0, 0}, true, {3, 0, 0}},
      {"5 away: pulled to 4", {-5, 0, 0}, true, {-4, 0, 0}},
      {"7 away: refused", {7, 0, 0}, false, {}},
      {"in reach, off the road", {0, 0, 3}, false, {}},
  };
  for (const Case& c : cases) {
    rally.target = c.tap;
    bool cast = tower->GetCaster()->CastSpell(&rally);
    EXPECT_EQ(cast, c.accepted) << c.what;
    if (!c.accepted) continue;
    EXPECT_NEAR(Vector3::Distance(rally.target, c.moved), 0.0f, 1e-4f) << c.what;
    EXPECT_NEAR(Vector3::Distance(DeployOf(tower).GetRallyPoint(), c.moved), 0.0f, 1e-4f) << c.what;
  }
}

TEST_F(TroopTest, MoveWalksTheMeshPathAndARefusalCostsNothing) {
  SpawnMap();
  Unit* hero = Hero("Move");
  auto& move = SpellOf<Combat::Abilities::Move>(hero);
  auto& charge = *hero->GetTransform().Find("Spell")->GetSceneObject()->GetComponent<Combat::Charge>();
  auto& cooldown = *hero->GetTransform().Find("Spell")->GetSceneObject()->GetComponent<Combat::Cooldown>();
  struct Case {
    const char* what;
    Vector3 tap;
  } refused[] = {{"off the mesh", {40, 0, 0}},
                 {"beyond the reach of the mesh", {21.5f, 0, 5}},
                 {"the path ends short of it", {24, 0, 0}}};
  for (const Case& c : refused) {
    move.target = c.tap;
    EXPECT_FALSE(hero->GetCaster()->CastSpell(&move)) << c.what;
    EXPECT_EQ(charge.charge, 2) << c.what;
    EXPECT_TRUE(cooldown.Check()) << c.what;
  }
  // Across the river: a ground unit goes over the bridge.
  move.target = {15, 0, 6};
  ASSERT_TRUE(hero->GetCaster()->CastSpell(&move));
  EXPECT_EQ(charge.charge, 1);
  EXPECT_FALSE(cooldown.Check());
  EXPECT_EQ(hero->GetState(), StateType::MOVING);
  bool wet = false;
  for (int i = 0; i < 700 && hero->GetState() == StateType::MOVING; ++i) {
    Step();
    Vector3 p = Pos(hero);
    wet |= p.x > 8.3f && p.x < 9.7f && std::fabs(p.z) > 1.3f;
  }
  EXPECT_FALSE(wet);
  EXPECT_EQ(hero->GetState(), StateType::DEFAULT);
  ExpectAt(hero, {15, 6}, 0.02f, "arrived");
}

TEST_F(TroopTest, TauntPullsOnlyIdleEnemiesIntoTheFight) {
  SpawnMap();
  json j = Fighter("Knight", "ALLY", 0);
  Comp(j, "Melee")["findInterval"] = 0;
  Comp(j, "Melee")["maxTargetOf"] = 5;
  j["components"].push_back({{"type", "Caster"}, {"pollInterval", 0}});
  j["children"] = {{{"name", "Spell"}, {"components", {{{"type", "Taunt"}, {"maxTargetOf", 3}}}}}};
  Unit* knight = SpawnUnit(j);
  auto quiet = [&](const std::string& name, float x) {
    json e = Fighter(name, "ENEMY", x);
    Comp(e, "Melee")["findInterval"] = 0;
    return SpawnUnit(e);
  };
  Unit* first = quiet("First", 1);   // the knight's own fight
  Unit* idle = quiet("Idle", -2);    // stands about
  Unit* busy = quiet("Busy", 2.5f);  // fights someone else
  Unit* other = SpawnUnit(Fighter("Other", "ALLY", 4));
  MeleeOf(other).findInterval = 0;
  auto engage = [](Unit* a, Unit* b) {
    MeleeOf(a).Acquire(b);
    MoverOf(a).target = &b->GetTransform();
    a->NotifyTargetAcquired();
  };
  engage(knight, first);
  engage(first, knight);
  engage(busy, other);
  engage(other, busy);
  auto& taunt = SpellOf<Combat::Abilities::Taunt>(knight);
  ASSERT_TRUE(knight->GetCaster()->CastSpell(&taunt));
  EXPECT_EQ(idle->GetState(), StateType::ENGAGED);
  EXPECT_EQ(MeleeOf(idle).GetTarget(), knight);
  EXPECT_EQ(MoverOf(idle).target.Get(), &knight->GetTransform());
  EXPECT_EQ(MoverOf(idle).targetOffset, Vector2(1.0f, 0.6f));
  EXPECT_EQ(MeleeOf(busy).GetTarget(), other);
  EXPECT_EQ(MeleeOf(first).GetTarget(), knight);
  EXPECT_EQ(MeleeOf(knight).CountTargetOf(), 2);
  // A knight that is not fighting does not taunt.
  knight->MakeTransition(StateType::DEFAULT);
  EXPECT_FALSE(taunt.CanCast());
}

TEST_F(TroopTest, TauntRefusesACountBelowOneWhenItsTemplateLoads) {
  json j = {{"name", "Knight"}, {"children", {{{"name", "Shout"}, {"components", {{{"type", "Taunt"}, {"maxTargetOf", 0}}}}}}}};
  try {
    MakeTemplate(j.dump());
    ADD_FAILURE() << "a taunt of 0 targets loaded";
  } catch (const Engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("object 'Knight/Shout': field 'Taunt.maxTargetOf': must be at least 1, got 0"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(TroopTest, ModifyTroopsReachesPresentAndLaterTroops) {
  SpawnMap();
  json modify = {{"name", "Drill"},
                 {"components", {{{"type", "ModifyTroops"}, {"deployName", "Barracks"}, {"effect", {{"ref", "Hit"}}}}}},
                 {"children", {{{"name", "Hit"}, {"components", {{{"type", "HitProbe"}}}}}}}};
  Unit* tower = Barracks({{"maxCount", 2}, {"radius", 1}, {"respawnTime", 1}}, {0, 0, 0}, TroopTemplate(0));
  // Added after the troops came: it reaches them, and the next one too.
  Engine::SceneObject* drill = MakeTemplate(modify.dump());
  Engine::Instantiate(*drill, &tower->GetTransform());
  EXPECT_EQ(FiringNames(), (std::vector<std::string>{"Hit:Tower>Soldier", "Hit:Tower>Soldier"}));
  HealthOf(TroopIn(tower, 0)).SetLife(0);
  RunFor(1.6);
  ASSERT_NE(TroopIn(tower, 0), nullptr);
  EXPECT_EQ(FiringNames().size(), 3u);
  // A modifier for another barracks' name leaves these alone.
  modify["name"] = "Other";
  modify["components"][0]["deployName"] = "Elsewhere";
    Engine::Instantiate(*MakeTemplate(modify.dump()), &tower->GetTransform());
  EXPECT_EQ(FiringNames().size(), 3u);
}

TEST_F(TroopTest, ManualAttackTestsTheTapAgainstItsPlane) {
  SpawnMap();
  struct Case {
    const char* what;
    json spell;
    Vector3 tap;
    bool accepted;
  } cases[] = {
      {"water, on the river", {{"plane", "WATER"}}, {9, 0, 5}, true},
      {"water, on land", {{"plane", "WATER"}}, {4, 0, 5}, false},
      {"ground, on the road", {{"plane", "GROUND"}}, {4, 0, 0}, true},
      {"ground, on the river", {{"plane", "GROUND"}}, {9, 0, 5}, false},
      {"air, anywhere on the map", {{"plane", "AIR"}}, {9, 0, 5}, true},
      {"air, off the map", {{"plane", "AIR"}}, {30, 0, 5}, false},
      {"ignoring the plane, off the map", {{"plane", "WATER"}, {"ignorePlane", true}}, {30, 0, 5}, true},
  };
  for (const Case& c : cases) {
    Unit* hero = Hero("ManualAttack", c.spell);
    auto& attack = SpellOf<Combat::Abilities::ManualAttack>(hero);
    attack.target = c.tap;
    EXPECT_EQ(attack.CanCast(), c.accepted) << c.what;
    hero->GetSceneObject()->SetActive(false);
  }
}

TEST_F(TroopTest, WithoutNavigationDataSpellsRefuseAndTroopsGoStraightToTheirPlaces) {
  Unit* tower = Barracks({{"maxCount", 2}, {"radius", 1}}, {0, 0, 0}, TroopTemplate(0));
  RunFor(1.5);
  ExpectAt(TroopIn(tower, 0), DeployOf(tower).GetRallyPoint(0), 0.02f, "slot 0");
  ExpectAt(TroopIn(tower, 1), DeployOf(tower).GetRallyPoint(1), 0.02f, "slot 1");
  DeployOf(tower).SetRallyPoint({3, 0, 3});
  EXPECT_EQ(MoverOf(TroopIn(tower, 0)).wayPoints, Combat::Components::WayPointList{DeployOf(tower).GetRallyPoint(0)});
  for (const char* type : {"Move", "ManualAttack", "SetRallyPoint"}) {
    Unit* hero = Hero(type, std::string(type) == "SetRallyPoint" ? json{{"range", 5}} : json::object());
    auto& spell = SpellOf<Combat::Abilities::LocationSpell>(hero);
    spell.target = {-3, 0, 0};
    EXPECT_FALSE(spell.CanCast()) << type;
    hero->GetSceneObject()->SetActive(false);
  }
}

TEST_F(TroopTest, TroopsDetachedFromADestroyedBarracksLiveOnAlone) {
  SpawnMap();
  Unit* tower = Barracks({{"maxCount", 2}, {"radius", 3}, {"respawnTime", 1}}, {0, 0, 0}, TroopTemplate(0));
  Step();
  Engine::Ref<Unit> walker(TroopIn(tower, 0)), victim(TroopIn(tower, 1));
  ASSERT_TRUE(walker && victim);
  for (Unit* t : {walker.Get(), victim.Get()}) t->GetTransform().SetParent(nullptr, true);
  Engine::Object::DestroyImmediate(tower->GetSceneObject());
  // One reaches its place (its mover finishes), the other dies: neither may
  // call into the barracks that is gone.
  RunFor(3);
  ASSERT_TRUE(walker);
  EXPECT_EQ(walker->GetState(), StateType::DEFAULT);
  HealthOf(victim.Get()).SetLife(0);
  RunFor(2);
  EXPECT_EQ(deployed, 2);
}

}  // namespace
}  // namespace Varnok::Testing
