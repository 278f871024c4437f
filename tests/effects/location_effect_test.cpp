// Location effects: area searches, summons, teleports, dashes, shown copies
// and lightning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/event_trigger.h"
#include "abilities/search_utils.h"
#include "effects/dash.h"
#include "effects/instantiate.h"
#include "effects/lightning.h"
#include "effects/search.h"
#include "effects/search_all.h"
#include "effects/search_self.h"
#include "effects/spawn_units.h"
#include "effects/spawn_units_once.h"
#include "effects/teleport.h"
#include "engine/render/line_renderer.h"
#include "tests/effects/effect_fixture.h"
#include "util/object_pool.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::Effects::LocationEffect;
using Combat::Effects::SimpleEffect;
using Combat::Effects::SpawnUnits;
using Combat::Effects::UnitEffect;
using Combat::Utils::SearchUtils;
using Engine::Vector2;
using Engine::Vector3;

// Builds effect templates from JSON, fires them at a unit or a point and checks what follows in
// the world: probe firings, summoned units, positions, waypoints, or the number of steps until a
// copy is gone. The fixture's builders supply the common setups, and the tests vary single values
// on top. Copies and summons are scene objects found by name among the active ones, so cases that
// run in a loop switch off their leftovers; otherwise the next case would count them too. Steps
// are 0.02 s, which makes one second 50 steps.
class LocationEffectTest : public EffectTest {
 protected:
  // An effect template whose `effect` is the unit probe "Hit", with an
  // "Enemies" filter and a nearest-first sorter to refer to.
  template <class T>
  T* Searcher(const std::string& type, json config) {
    // The config is a copy, so the caller's object stays as it was. No targetFilter is set here: a
    // search without one takes units of any team, and a test that wants only enemies refers to
    // "Enemies" itself.
    config["type"] = type;
    config["effect"] = {{"ref", "Hit"}};
    config["targetSorter"] = {{"ref", "Nearest"}};
    json sorter = {{"name", "Nearest"},
                   {"components", {{{"type", "SorterExpression"}, {"expressions", {{{"type", "PROXIMITY"}}}}}}}};
    json j = {{"name", type}, {"components", {config}}, {"children", {Probe("Hit"), TeamFilter("Enemies", "ENEMY"), sorter}}};
    return Template<T>(j);
  }
  // The summoned unit's template: an imp with 80 life that walks.
  Unit* Imp() {
    json j = Fighter("Imp", "ENEMY", 0);
    Comp(j, "RegularUnit")["maxLife"] = {{"baseValue", 80}};
    Comp(j, "Melee")["findInterval"] = 0;
    return MakeTemplate(j.dump())->GetComponent<Unit>();
  }
  template <class T = SpawnUnits>
  T* Spawner(json config, const std::string& type = "SpawnUnits") {
    config["type"] = type;
    T* s = Template<T>({{"name", "Summon"}, {"components", {config}}});
    // The imp is a template of its own and not a child of "Summon", so it is assigned as a pointer
    // once the JSON has been read.
    s->unit = Imp();
    return s;
  }
  // A walker on the path (0, 0), (1, 0), ..., (20, 0), heading for waypoint `next`.
  Unit* Walker(const std::string& name, int next) {
    json path = json::array();
    // Waypoint i lies at x = i, and the walker starts on the waypoint it heads for. Tests rely on
    // this to read a waypoint index as a position and the other way round.
    for (int i = 0; i <= 20; ++i) path.push_back({i, 0});
    json j = Fighter(name, "ENEMY", static_cast<float>(next));
    Comp(j, "Melee")["findInterval"] = 0;
    Comp(j, "Mover")["wayPoints"] = path;
    Comp(j, "Mover")["nextWayPoint"] = next;
    return SpawnUnit(j);
  }
  static std::vector<Unit*> Imps() {
    std::vector<Unit*> out;
    for (Engine::SceneObject* o : Active("Imp")) out.push_back(o->GetComponent<Unit>());
    return out;
  }
  static bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return Vector3::Distance(a, b) < eps; }
  // Names found by a plain search at p.
  static int FoundAt(Vector3 p, float range) { return SearchUtils::FindInRange(nullptr, p, range, 0, nullptr, nullptr); }
};

TEST_F(LocationEffectTest, SearchFansOutAroundAUnitOrAPoint) {
  Unit* source = Target("S", "ALLY", -10);
  Unit* centre = Target("C", "ENEMY", 0);
  for (int i = 1; i <= 4; ++i) Target("E" + std::to_string(i), "ENEMY", static_cast<float>(i));
  // Closer to the centre than E1, the ally would come second in the sorted hits if the team filter
  // let it through.
  Target("Ally", "ALLY", 0.5f);
  // Range 5 covers all the enemies, so in the first three cases maxTargets makes the cut. In the
  // last one nothing but the range does: 2.5 reaches E2 and not E3. The centre is at distance 0
  // and therefore sorts first unless it is excluded.
  struct Case {
    const char* what;
    json config;
    bool atPoint;
    std::vector<std::string> hits;
  } cases[] = {
      {"around the centre, leaving it out",
       {{"range", 5}, {"maxTargets", 3}, {"excludeCenter", true}},
       false,
       {"Hit:S>E1", "Hit:S>E2", "Hit:S>E3"}},
      {"around the centre, with it", {{"range", 5}, {"maxTargets", 3}}, false, {"Hit:S>C", "Hit:S>E1", "Hit:S>E2"}},
      {"the centre becomes the source", {{"range", 5}, {"maxTargets", 2}, {"updateSource", true}}, false,
       {"Hit:C>C", "Hit:C>E1"}},
      {"at a point, no limit", {{"range", 2.5}}, true, {"Hit:S>C", "Hit:S>E1", "Hit:S>E2"}},
  };
  for (const Case& c : cases) {
    Firings().clear();
    json config = c.config;
    config["targetFilter"] = {{"ref", "Enemies"}};
    auto* search = Searcher<LocationEffect>("Search", config);
    if (c.atPoint) {
      LocationEffect::Create(search, source, Vector3{0, 0, 0});
    } else {
      UnitEffect::Create(search, source, centre);
    }
    EXPECT_EQ(FiringNames(), c.hits) << c.what;
  }
}

TEST_F(LocationEffectTest, AnEffectThatSearchesAgainLeavesTheOuterSearchItsOwnList) {
  for (float x : {0.0f, 2.0f, 5.0f}) Target("E" + std::to_string(int(x)), "ENEMY", x);
  // Nearest first around the point; around each unit found, farthest first.
  auto sorter = [](const std::string& name, bool inverse) {
    return json{{"name", name},
                {"components",
                 {{{"type", "SorterExpression"}, {"expressions", {{{"type", "PROXIMITY"}, {"inverse", inverse}}}}}}}};
  };
  // Refs are resolved from the root of the template, so Inner can name "Hit" and "Farthest"
  // although these are its siblings and not its children.
  json inner = {{"name", "Inner"},
                {"components",
                 {{{"type", "Search"}, {"range", 2.5}, {"updateSource", true}, {"targetSorter", {{"ref", "Farthest"}}},
                   {"effect", {{"ref", "Hit"}}}}}}};
  json outer = {{"name", "Outer"},
                {"components", {{{"type", "Search"}, {"range", 6}, {"targetSorter", {{"ref", "Nearest"}}},
                                 {"effect", {{"ref", "Inner"}}}}}},
                {"children", {inner, Probe("Hit"), sorter("Nearest", false), sorter("Farthest", true)}}};
  LocationEffect::Create(Template<LocationEffect>(outer), nullptr, Vector3{0, 0, 0});
  // The outer search finds E0, E2 and E5 in that order. Around E0 the inner one reaches E2 and E0,
  // around E2 it reaches E0 and E2, and around E5 only E5, as E2 is 3 away. If both shared one
  // result list, the inner search would overwrite the units the outer one still has to visit.
  EXPECT_EQ(FiringNames(),
            (std::vector<std::string>{"Hit:E0>E2", "Hit:E0>E0", "Hit:E2>E0", "Hit:E2>E2", "Hit:E5>E5"}));
}

TEST_F(LocationEffectTest, SearchSelfSkipsItsSourceAndSearchAllReachesEverywhere) {
  Unit* source = Target("S", "ENEMY", 0);
  Target("A", "ENEMY", 1);
  Target("B", "ENEMY", 2);
  Target("C", "ENEMY", 2.5f);
  Target("Far", "ENEMY", 600);
  // A, B and C are all within range 3. The source must be left out before the limit of 2 is
  // applied; if it took a place, only A would be hit.
  auto* self = Searcher<SimpleEffect>("SearchSelf", {{"range", 3}, {"maxTargets", 2}});
  SimpleEffect::Create(self, source);
  EXPECT_EQ(FiringNames(), (std::vector<std::string>{"Hit:S>A", "Hit:S>B"}));
  Firings().clear();
  // Without a source there is no centre to search around, so nothing fires. SearchAll below needs
  // no centre and even reaches the unit 600 away.
  SimpleEffect::Create(self, nullptr);
  EXPECT_TRUE(Firings().empty());

  auto* all = Searcher<SimpleEffect>("SearchAll", {{"targetFilter", {{"ref", "Enemies"}}}});
  SimpleEffect::Create(all, nullptr);
  EXPECT_EQ(FiringNames(), (std::vector<std::string>{"Hit:->S", "Hit:->A", "Hit:->B", "Hit:->C", "Hit:->Far"}));
}

TEST_F(LocationEffectTest, SummonsLineUpBehindTheirTargetAlongItsPath) {
  // Each summon starts 2 waypoints further back than the one before: from 10 that gives 8, 6 and
  // 4, from 3 it gives 1 and then 0 twice, as the index stops at the start of the path. In the
  // detour cases SpawnUnits counts on the stored path, while SpawnUnitsOnce uses the detour, whose
  // single point leaves index 0 for all three.
  struct Case {
    const char* what;
    const char* type;
    int next;
    bool detour;  // the target walks a detour (its original path is stored)
    std::vector<int> starts;
    float startZ;  // where the summons stand
  } cases[] = {
      {"from waypoint 10", "SpawnUnits", 10, false, {8, 6, 4}, 0},
      {"from waypoint 3, never before the start", "SpawnUnits", 3, false, {1, 0, 0}, 0},
      {"the original path, not the detour", "SpawnUnits", 10, true, {8, 6, 4}, 0},
      {"once: the path walked now", "SpawnUnitsOnce", 10, true, {0, 0, 0}, 50},
  };
  for (const Case& c : cases) {
    Unit* target = Walker("Target", c.next);
    if (c.detour) {
      // The path has to be stored before it is replaced; the other way round, the detour itself
      // would be kept as the original.
      MoverOf(target).StoreWayPoints();
      MoverOf(target).wayPoints = {{50, 50}};
      MoverOf(target).nextWayPoint = 0;
    }
    auto* summon = Spawner({{"count", 3}, {"distance", 2}, {"copyPath", true}}, c.type);
    UnitEffect::Create(summon, target, target);
    std::vector<int> starts;
    for (Unit* imp : Imps()) {
      starts.push_back(MoverOf(imp).nextWayPoint);
      // A startZ other than 0 marks the detour case, where the summons stand on its one point.
      // Otherwise each stands on the waypoint it heads for.
      Vector3 expect = c.startZ ? Vector3(50, 0, 50) : Vector3(static_cast<float>(MoverOf(imp).nextWayPoint), 0, 0);
      EXPECT_TRUE(Near(Pos(imp), expect)) << c.what;
      EXPECT_EQ(imp->GetSceneObject()->GetName(), "Imp");
      imp->GetSceneObject()->SetActive(false);
    }
    EXPECT_EQ(starts, c.starts) << c.what;
    target->GetSceneObject()->SetActive(false);
  }
}

TEST_F(LocationEffectTest, SummonsAtAPointStandOnACircleAndInheritFromTheirSource) {
  Unit* source = Walker("Source", 4);
  // Four summons on a circle of radius 1 stand a quarter turn apart. A single one stands on the
  // point itself, whatever the radius. With copyPath the next waypoint comes from the spot and not
  // from the source's progress: (10, 0) is nearest to (10, 3), though the source is heading for
  // waypoint 4.
  struct Case {
    int count;
    bool copyPath;
    std::vector<Vector3> at;  // around (10, 0, 3)
    std::vector<int> next;
  } cases[] = {
      {4, false, {{11, 0, 3}, {10, 0, 2}, {9, 0, 3}, {10, 0, 4}}, {0, 0, 0, 0}},
      {1, true, {{10, 0, 3}}, {10}},  // the source's waypoint nearest to it
  };
  for (const Case& c : cases) {
    auto* summon = Spawner({{"count", c.count}, {"radius", 1}, {"copyPath", c.copyPath}, {"inheritMaxLife", 0.5}});
    LocationEffect::Create(summon, source, Vector3{10, 0, 3});
    std::vector<Unit*> imps = Imps();
    ASSERT_EQ(imps.size(), c.at.size());
    for (size_t i = 0; i < imps.size(); ++i) {
      EXPECT_TRUE(Near(Pos(imps[i]), c.at[i])) << c.count << " #" << i;
      EXPECT_EQ(MoverOf(imps[i]).nextWayPoint, c.next[i]) << c.count << " #" << i;
      // Without a copied path each summon's path is just the spot where it stands.
      if (!c.copyPath) {
        EXPECT_THAT(MoverOf(imps[i]).wayPoints, ::testing::ElementsAre(c.at[i].XZ()));
      }
      // The bonus is added to the imp's own 80, giving 130, and its current life starts at the
      // raised maximum.
      EXPECT_FLOAT_EQ(imps[i]->GetMaxLife(), 80 + 50);  // half the source's 100
      EXPECT_FLOAT_EQ(HealthOf(imps[i]).GetLife(), 130);
      imps[i]->GetSceneObject()->SetActive(false);
    }
  }
}

TEST_F(LocationEffectTest, SpawnOnceSpawnsOncePerLifeOfTheSourcesTrigger) {
  json sj = Fighter("Mother", "ENEMY", 0);
  Comp(sj, "Melee")["findInterval"] = 0;
  sj["children"] = {{{"name", "OnDeath"}, {"components", {{{"type", "EventTrigger"}}}}}};
  Unit* mother = SpawnUnit(sj);
  auto* once = Spawner({{"count", 2}}, "SpawnUnitsOnce");
  auto* trigger = mother->GetSceneObject()->GetComponentInChildren<Combat::Abilities::EventTrigger>();
  UnitEffect::Create(once, mother, mother);
  // The first firing marks the trigger as used, so this one spawns nothing and the count stays at
  // 2.
  UnitEffect::Create(once, mother, mother);
  EXPECT_EQ(Imps().size(), 2u);
  EXPECT_TRUE(trigger->hasSpawned);
  // Disabling and enabling the trigger starts a new life for it, which lets the effect spawn
  // again. The earlier imps are still active, so the total becomes 4.
  trigger->SetEnabled(false);
  trigger->SetEnabled(true);
  UnitEffect::Create(once, mother, mother);
  EXPECT_EQ(Imps().size(), 4u);
}

TEST_F(LocationEffectTest, TeleportedUnitIsUntouchableUntilItReappearsBackAlongItsPath) {
  Unit* source = Target("Caster", "ALLY", -5);
  Unit* walker = Walker("Walker", 9);
  auto* tp = Template<LocationEffect>(
      {{"name", "Blink"}, {"components", {{{"type", "Teleport"}, {"distance", 3}, {"teleportTime", 1}}}}});
  UnitEffect::Create(tp, source, walker);
  // Three waypoints back from 9, and the walker is put there at once; only its return takes time.
  EXPECT_EQ(MoverOf(walker).nextWayPoint, 6);
  EXPECT_TRUE(Near(Pos(walker), {6, 0, 0}));
  // While it is away the unit has zero scale, searches do not find it and its life cannot be
  // changed: setting 10 leaves 100.
  EXPECT_EQ(walker->GetTransform().GetLocalScale(), Vector3::Zero());
  EXPECT_EQ(FoundAt({6, 0, 0}, 1), 0);
  HealthOf(walker).SetLife(10);
  EXPECT_FLOAT_EQ(HealthOf(walker).GetLife(), 100);
  Step(49);
  EXPECT_LT(Vector3::Distance(Pos(walker), {6, 0, 0}), 1e-3f);  // 1/4096 of its speed
  // The 50th step completes the second of teleportTime. Scale, speeds, searches and life changes
  // must all be back after it, and the copy returns to the pool.
  Step();
  EXPECT_EQ(walker->GetTransform().GetLocalScale(), Vector3::One());
  EXPECT_FLOAT_EQ(walker->GetMoveSpeed(), 2);
  EXPECT_FLOAT_EQ(walker->GetCastSpeed(), 1);
  EXPECT_EQ(FoundAt({6, 0, 0}, 1), 1);
  HealthOf(walker).SetLife(10);
  EXPECT_FLOAT_EQ(HealthOf(walker).GetLife(), 10);
  EXPECT_TRUE(Active("Blink").empty());
  EXPECT_EQ(ObjectPool::FreeCount(tp), 1u);
}

TEST_F(LocationEffectTest, ASecondTeleportLeavesAUnitThatIsAwayAlone) {
  Unit* source = Target("Caster", "ALLY", -5);
  Unit* walker = Walker("Walker", 9);
  auto* tp = Template<LocationEffect>(
      {{"name", "Blink"}, {"components", {{{"type", "Teleport"}, {"distance", 3}, {"teleportTime", 1}}}}});
  UnitEffect::Create(tp, source, walker);
  Step(20);
  int next = MoverOf(walker).nextWayPoint;
  UnitEffect::Create(tp, source, walker);  // while it is away
  LocationEffect::Create(tp, walker, Vector3{15, 0, 0});  // nor may it blink itself
  EXPECT_EQ(Active("Blink").size(), 1u);
  EXPECT_EQ(MoverOf(walker).nextWayPoint, next);
  EXPECT_EQ(MoverOf(walker).wayPoints.size(), 21u);
  // The first teleport ends at step 50. A second one started at step 20 would hold the unit until
  // step 70, so finding everything restored now shows that it did not take hold.
  Step(30);  // the first one's time is up
  EXPECT_EQ(walker->GetTransform().GetLocalScale(), Vector3::One());
  EXPECT_FLOAT_EQ(HealthOf(walker).hpLockRatio, 0);
  EXPECT_FLOAT_EQ(walker->GetMoveSpeed(), 2);
  EXPECT_TRUE(Active("Blink").empty());
  // Back in the world, it can be sent away again.
  next = MoverOf(walker).nextWayPoint;
  // Being away must block a teleport only for that time, so this call has to work again, with the
  // usual 3 waypoints back.
  UnitEffect::Create(tp, source, walker);
  EXPECT_EQ(MoverOf(walker).nextWayPoint, next - 3);
  EXPECT_EQ(walker->GetTransform().GetLocalScale(), Vector3::Zero());
}

TEST_F(LocationEffectTest, SelfTeleportTakesTheSourceToThePoint) {
  // An empty path stands for "unchanged". Without restoring, the landing point becomes the whole
  // path; with it, the walker goes on from the waypoint nearest to (15, 3), which is index 15.
  struct Case {
    bool restoreWayPoints;
    std::vector<Vector2> path;
    int next;
  } cases[] = {{false, {{15, 3}}, 0}, {true, {}, 15}};
  for (const Case& c : cases) {
    Unit* walker = Walker("Walker", 2);
    const auto& walking = MoverOf(walker).wayPoints;
    // The path is copied before the firing because the reference above would show the changed one
    // afterwards.
    std::vector<Vector2> before(walking.begin(), walking.end());
    auto* tp = Template<LocationEffect>({{"name", "Jump"},
                                         {"components",
                                          {{{"type", "Teleport"}, {"teleportTime", 0.1}, {"restoreWayPoints", c.restoreWayPoints}}}}});
    LocationEffect::Create(tp, walker, Vector3{15, 9, 3});
    EXPECT_TRUE(Near(Pos(walker), {15, 0, 3}));  // keeps its own height
    EXPECT_THAT(MoverOf(walker).wayPoints, ::testing::ElementsAreArray(c.path.empty() ? before : c.path));
    EXPECT_EQ(MoverOf(walker).nextWayPoint, c.next);
    walker->GetSceneObject()->SetActive(false);
  }
}

TEST_F(LocationEffectTest, DashOfTwentyUnitsTakesTwoSecondsAndDropsTheFight) {
  Unit* dasher = Target("Dasher", "ALLY", 0);
  Unit* foe = Target("Foe", "ENEMY", 1);
  // The foe must be fighting the dasher first; otherwise a count of 0 after the dash would prove
  // nothing.
  ASSERT_TRUE(MeleeOf(foe).Acquire(dasher));
  foe->MakeTransition(Combat::States::StateType::ENGAGED);
  auto* dash = Template<LocationEffect>({{"name", "Dash"}, {"components", {{{"type", "Dash"}}}}});
  LocationEffect::Create(dash, dasher, Vector3{20, 5, 0});
  EXPECT_EQ(MeleeOf(dasher).CountTargetOf(), 0);
  // The path is flat, so the target's height of 5 is dropped and only x and z remain.
  EXPECT_THAT(MoverOf(dasher).wayPoints, ::testing::ElementsAre(Vector2(20, 0)));
  Step(50);
  // Half the steps cover half the way: 20 units in 100 steps are 0.2 a step, or 10 units a second.
  EXPECT_TRUE(Near(Pos(dasher), {10, 0, 0}, 1e-3f));
  int steps = 50 + StepUntil([] { return Active("Dash").empty(); });
  EXPECT_EQ(steps, 100);
}

TEST_F(LocationEffectTest, InstantiateShowsACopyAtTheMountPointForItsDuration) {
  json tj = Fighter("Target", "ENEMY", 4);
  tj["children"] = {{{"name", "Head"}, {"transform", {{"position", {0, 2, 0}}}}}};
  Unit* target = SpawnUnit(tj);
  // On the unit, the copy appears at the "Head" child: x 4 from the unit plus height 2 from the
  // child. At a point there is no such child, and the point itself is used. A duration of 0.5 s is
  // 25 steps.
  struct Case {
    float duration;
    bool atUnit;
    Vector3 at;
    int shownSteps;  // 0: stays
  } cases[] = {{0.5f, true, {4, 2, 0}, 25}, {0, false, {1, 2, 3}, 0}};
  for (const Case& c : cases) {
    auto* spark = Template<LocationEffect>(
        {{"name", "Spark"}, {"components", {{{"type", "Instantiate"}, {"duration", c.duration}, {"offset", "Head"}}}}});
    if (c.atUnit) {
      UnitEffect::Create(spark, nullptr, target);
    } else {
      LocationEffect::Create(spark, nullptr, c.at);
    }
    ASSERT_EQ(Active("Spark").size(), 1u);
    EXPECT_TRUE(Near(Active("Spark")[0]->GetTransform().GetPosition(), c.at));
    int steps = StepUntil([] { return Active("Spark").empty(); }, 200);
    // StepUntil gives 201 when its limit of 200 steps passes without the condition being met,
    // which here means that the copy stays.
    EXPECT_EQ(steps, c.shownSteps ? c.shownSteps : 201) << c.duration;
    // A copy with duration 0 does not end by itself and has to be switched off here.
    for (Engine::SceneObject* o : Active("Spark")) o->SetActive(false);
  }
}

TEST_F(LocationEffectTest, LightningDrawsJaggedBoltsThenStrikesOnlyAUnit) {
  Unit* source = Target("Source", "ALLY", 0);
  Unit* target = Target("Target", "ENEMY", 5);
  auto* bolt = MakeTemplate(R"({"name": "Bolt", "components": [{"type": "LineRenderer"}]})")
                   ->GetComponent<Engine::LineRenderer>();
  auto* light = MakeTemplate(R"({"name": "Glow", "components": [{"type": "LineRenderer"}]})")
                    ->GetComponent<Engine::LineRenderer>();
  auto* zap = Template<Combat::Effects::Lightning>({{"name", "Zap"},
                                                    {"active", false},
                                                    {"components",
                                                     {{{"type", "Lightning"},
                                                       {"duration", 0.2},
                                                       {"boltCount", 2},
                                                       {"segmentLength", 2},
                                                       {"randomWidth", 0.1},
                                                       {"effect", {{"ref", "Hit"}}}}}},
                                                    {"children", {Probe("Hit")}}});
  zap->boltPrefab = bolt;
  zap->lightPrefab = light;

  UnitEffect::Create(zap, source, target);
  // The firing works on a copy of the template, so the lines are read from the active "Zap" and
  // not from zap.
  auto* copy = Active("Zap")[0]->GetComponent<Combat::Effects::Lightning>();
  ASSERT_EQ(copy->boltObjs.size(), 2u);
  EXPECT_FALSE(copy->boltObjs[0]->IsVisible());  // drawn from the first step on
  Step();
  for (const auto& b : copy->boltObjs) {
    const auto& p = b->points;
    ASSERT_EQ(p.size(), 4u);  // 5 / 2 gives 3 segments
    EXPECT_EQ(p[0], Pos(source));
    EXPECT_EQ(p[3], Pos(target));
    for (int k : {1, 2}) {
      // The inner points are spaced by the number of points and not of segments: 5 * k / 4 gives
      // 1.25 and 2.5, and the last segment is the longest.
      Vector3 straight{5.0f * k / 4, 0, 0};
      Vector3 off = p[static_cast<size_t>(k)] - straight;
      // The jitter is limited on each axis separately, so the largest component is compared and
      // not the length; the small extra absorbs rounding.
      EXPECT_LE(std::fmax(std::fabs(off.x), std::fmax(std::fabs(off.y), std::fabs(off.z))), 0.1f + 1e-6f);
      EXPECT_GT(off.SqrMagnitude(), 0.0f);
    }
    EXPECT_TRUE(b->IsVisible());
  }
  EXPECT_NE(copy->boltObjs[0]->points[1], copy->boltObjs[1]->points[1]);  // each bolt its own jitter
  EXPECT_EQ(copy->lightObj->points, (std::vector<Vector3>{Pos(source), Pos(target)}));
  EXPECT_TRUE(Firings().empty());
  // Together with the step above these are the 10 steps of the 0.2 s duration. The strike comes
  // when it runs out, and the copy is gone in the same step.
  Step(9);
  EXPECT_EQ(FiringNames(), std::vector<std::string>{"Hit:Source>Target"});
  EXPECT_TRUE(Active("Zap").empty());

  // At a point: drawn, but nothing lands.
  Firings().clear();
  LocationEffect::Create(zap, source, Vector3{0, 0, 3});
  EXPECT_EQ(Active("Zap")[0], copy->GetSceneObject());  // the parked copy, with its lines
  Step();
  // The reused copy held 4 points from the first firing, so its list must be resized and not only
  // overwritten.
  EXPECT_EQ(copy->boltObjs[0]->points.size(), 3u);  // 3 / 2: two segments
  // Twenty steps are twice the duration, so the copy has surely ended and a late strike would have
  // shown up.
  Step(20);
  EXPECT_TRUE(Firings().empty());
  EXPECT_TRUE(Active("Zap").empty());
}

}  // namespace
}  // namespace Varnok::Testing
