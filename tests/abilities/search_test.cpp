// Filters, sorters, their expressions, and the shared target search.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "abilities/buff.h"
#include "abilities/filter_expression.h"
#include "abilities/search_utils.h"
#include "abilities/sorter_expression.h"
#include "engine/core/error.h"
#include "engine/core/random.h"
#include "engine/physics/sphere_collider.h"
#include "tests/combat/combat_fixture.h"

namespace Varnok::Testing {
namespace {

using Combat::Unit;
using Combat::Utils::FilterExpression;
using Combat::Utils::SearchUtils;
using Combat::Utils::SorterExpression;
using Combat::Utils::UnitFilter;
using Combat::Utils::UnitSorter;

// Builds idle units at known places, turns short JSON into filter and sorter components, and runs
// the shared search on them. The source mostly stands at x = -50, out of reach of the searches, so
// it does not turn up in its own results.
class SearchTest : public CombatTest {
 protected:
  // A target with no search of its own.
  Unit* Target(const std::string& name, const std::string& team, float x, float z = 0) {
    json j = Fighter(name, team, x, z);
    Comp(j, "Melee")["findInterval"] = 0;
    return SpawnUnit(j);
  }
  // The value is text even where it means a number, as in "0.5" or "2", because parsing it is part
  // of what Build is tested for.
  static json Atom(const std::string& type, const std::string& value, bool inverse = false) {
    return {{"type", type}, {"value", value}, {"inverse", inverse}};
  }
  // The outer list is joined by "and", each inner list by "or". {{ENEMY, NEUTRAL}, {not DEAD}}
  // therefore reads: enemy or neutral, and not dead.
  FilterExpression* Filter(const json& groups) {
    json orExpressions = json::array();
    for (const json& g : groups) orExpressions.push_back({{"atomExpressions", g}});
    json holder = {{"name", "Filter"}, {"components", {{{"type", "FilterExpression"}, {"orExpressions", orExpressions}}}}};
    return Spawn(holder.dump())->GetComponent<FilterExpression>();
  }
  // The first key decides the order, and later keys are used only between units that tie on the
  // ones before.
  SorterExpression* Sorter(const json& keys) {
    json holder = {{"name", "Sorter"}, {"components", {{{"type", "SorterExpression"}, {"expressions", keys}}}}};
    return Spawn(holder.dump())->GetComponent<SorterExpression>();
  }
  // Names of the units found, in result order.
  static std::vector<std::string> Find(Unit* source, Engine::Vector3 at, float range, int limit, const UnitFilter* f,
                                       UnitSorter* s) {
    // The search writes into the shared `results` array and returns how many entries count, so
    // nothing past n is read. A limit of 0 means no limit of the caller's own. The names are
    // copied out because the next search writes to the same array.
    int n = SearchUtils::FindInRange(source, at, range, limit, f, s);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(SearchUtils::results[static_cast<size_t>(i)]->GetSceneObject()->GetName());
    return names;
  }
  // Drops order and duplicates, for tests that care about which units were accepted and not about
  // the sequence they were reported in.
  static std::set<std::string> Sorted(std::vector<std::string> v) { return {v.begin(), v.end()}; }
};

// The cases share one row of units at x = 0 to 5. Their masks show the team bits: 256 for ALLY,
// 512 for ENEMY and 1024 for NEUTRAL, so enemy or neutral is 512 + 1024 = 1536. Atoms that say
// nothing about teams leave the mask at -1, and "and" keeps the common bits: 512 with -1 stays
// 512.
TEST_F(SearchTest, FilterExpressionsAcceptAndNarrowTheQuery) {
  Unit* source = Target("Source", "ALLY", -50);
  Target("Ally", "ALLY", 0);
  Target("Enemy", "ENEMY", 1);
  Target("Neutral", "NEUTRAL", 2);
  Unit* dead = Target("DeadEnemy", "ENEMY", 3);
  // A unit without life is still found by the search. It is left out only where a filter rejects
  // it, as the STATE atom does.
  HealthOf(dead).SetLife(0);
  Unit* hurt = Target("HurtEnemy", "ENEMY", 4);
  HealthOf(hurt).SetLife(40);
  Unit* boss = Target("OrkBoss", "ENEMY", 5);
  boss->GetSceneObject()->SetTag("Boss");
  MoverOf(boss).plane = Combat::PlaneType::AIR;

  struct Case {
    const char* what;
    json groups;
    int32_t mask;
    std::set<std::string> accepted;
  } cases[] = {
      {"enemy or neutral, and not dead",
       {{Atom("TEAM", "ENEMY"), Atom("TEAM", "NEUTRAL")}, {Atom("STATE", "DEAD", true)}},
       1536,
       {"Enemy", "Neutral", "HurtEnemy", "OrkBoss"}},
      {"not an ally", {{Atom("TEAM", "ALLY", true)}}, 1536, {"Enemy", "Neutral", "DeadEnemy", "HurtEnemy", "OrkBoss"}},
      {"own team", {{Atom("TEAM", "SELF")}}, 256, {"Ally"}},
      {"team by number", {{Atom("TEAM", "2")}}, 1024, {"Neutral"}},
      {"tag", {{Atom("TAG", "Boss")}}, -1, {"OrkBoss"}},
      {"name piece", {{Atom("NAME", "Enemy")}}, -1, {"Enemy", "DeadEnemy", "HurtEnemy"}},
      {"at most half life", {{Atom("HEALTH", "0.5")}}, -1, {"DeadEnemy", "HurtEnemy"}},
      {"flyers", {{Atom("PLANE", "AIR")}}, -1, {"OrkBoss"}},
      {"enemy and not flying", {{Atom("TEAM", "ENEMY")}, {Atom("PLANE", "AIR", true)}}, 512,
       {"Enemy", "DeadEnemy", "HurtEnemy"}},
  };
  // The mask is compared on its own because one that is too wide could still end in the right set
  // of units, at the price of a larger query.
  for (const Case& c : cases) {
    std::unique_ptr<UnitFilter> f = Filter(c.groups)->Build();
    ASSERT_TRUE(f) << c.what;
    EXPECT_EQ(f->GetLayerMask(source), c.mask) << c.what;
    EXPECT_EQ(Sorted(Find(source, {2.5f, 0, 0}, 10, 0, f.get(), nullptr)), c.accepted) << c.what;
  }
  // No atoms: nothing is built and the search takes every unit on every layer.
  EXPECT_FALSE(Filter(json::array())->Build());
  EXPECT_FALSE(Filter({json::array()})->Build());
  // Six is the whole row, dead and flying units included.
  EXPECT_EQ(Find(source, {2.5f, 0, 0}, 10, 0, nullptr, nullptr).size(), 6u);
}

// The groups build And(And(Or(Or(a, b), c), p), Not(q)): each new term becomes the right child and
// what was built so far the left one. An inverted atom is wrapped in Not.
TEST_F(SearchTest, TreesLeanLeft) {
  auto f = Filter({{Atom("TAG", "a"), Atom("TAG", "b"), Atom("TAG", "c")}, {Atom("TAG", "p")}, {Atom("TAG", "q", true)}})->Build();
  using And = UnitFilter::And;
  using Or = UnitFilter::Or;
  auto* top = dynamic_cast<And*>(f.get());
  ASSERT_TRUE(top);
  EXPECT_TRUE(dynamic_cast<UnitFilter::Not*>(top->rightFilter.get()));
  auto* inner = dynamic_cast<And*>(top->leftFilter.get());
  ASSERT_TRUE(inner);
  auto* ors = dynamic_cast<Or*>(inner->leftFilter.get());
  ASSERT_TRUE(ors);
  EXPECT_TRUE(dynamic_cast<Or*>(ors->leftFilter.get()));
  EXPECT_EQ(dynamic_cast<Combat::Utils::TagFilter*>(ors->rightFilter.get())->tag, "c");
}

// A bad value must stop the build, not be replaced by a default. "0,5" is in the table because a
// parser that stops at the comma would quietly read 0. The message has to carry the value and the
// atom's position, so that the faulty entry can be found in the content.
TEST_F(SearchTest, MalformedValuesFailTheBuildNamingTheValue) {
  struct Case {
    json atom;
    const char* named;
  } cases[] = {
      {Atom("TEAM", "ENEMIES"), "'ENEMIES'"},
      {Atom("TEAM", "7"), "'7'"},
      {Atom("PLANE", "SKY"), "'SKY'"},
      {Atom("STATE", "dead"), "'dead'"},  // names are exact
      {Atom("HEALTH", "0,5"), "'0,5'"},
      {Atom("HEALTH", "half"), "'half'"},
      {{{"type", "BUFF"}}, "no Buff component"},
  };
  for (const Case& c : cases) {
    FilterExpression* f = Filter({{c.atom}});
    // Caught by hand because the message is inspected too. ADD_FAILURE records a build that went
    // through and lets the remaining cases run.
    try {
      f->Build();
      ADD_FAILURE() << "built " << c.atom.dump();
    } catch (const Engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("atomExpressions[0]"), std::string::npos) << e.what();
    }
  }
  // Sorter keys parse their values as strictly as filter atoms do.
  json key = {{"type", "STATE"}, {"value", "FLYING"}};
  EXPECT_THROW(Sorter({key})->Build(), Engine::ContentError);
}

TEST_F(SearchTest, BuffAtomsAndKeysTestTheBuffType) {
  Unit* source = Target("Source", "ALLY", -50);
  Unit* a = Target("A", "ENEMY", 0);
  Target("B", "ENEMY", 1);
  json buffTemplate = {{"name", "Slow"}, {"components", {{{"type", "Buff"}}}}};
  Engine::SceneObject* slow = MakeTemplate(buffTemplate.dump());
  auto* buff = slow->GetComponent<Combat::Buffs::Buff>();
  // Entered straight into the map under its type, so the test needs no buff to be applied. The
  // lookup goes by buff type, and the entry here is the template's own component.
  a->buffs[buff->GetBuffType()] = buff;

  json atom = {{"type", "BUFF"}, {"objectReference", nullptr}};
  FilterExpression* fe = Filter({{atom}});
  // The reference is filled in on the spawned component, and this must happen before Build reads
  // it.
  fe->orExpressions[0].atomExpressions[0].objectReference = slow;
  auto f = fe->Build();
  EXPECT_EQ(Find(source, {0, 0, 0}, 5, 0, f.get(), nullptr), std::vector<std::string>{"A"});

  // Inverted, the key puts units without the buff first. A was spawned before B, so the order B, A
  // comes from the sorter and not from the order of creation.
  SorterExpression* se = Sorter({{{"type", "BUFF"}, {"inverse", true}}});
  se->expressions[0].objectReference = slow;
  auto s = se->Build();
  EXPECT_EQ(Find(source, {0, 0, 0}, 5, 0, nullptr, s.get()), (std::vector<std::string>{"B", "A"}));
}

// Near and NearWeak are both 1 away from the centre, so PROXIMITY ties and life decides: 30 before
// 60. DISTANCE is a different key: it puts Far first although that unit stands 3 away, and Far is
// the one given way points. The other two tie on it, and inverted life puts 60 before 30.
TEST_F(SearchTest, SorterChainsOrderTheResults) {
  Unit* source = Target("Source", "ALLY", -50);
  Unit* near = Target("Near", "ENEMY", 1);
  Unit* nearWeak = Target("NearWeak", "ENEMY", -1);
  Unit* far = Target("Far", "ENEMY", 3);
  HealthOf(nearWeak).SetLife(30);
  HealthOf(far).SetLife(10);
  HealthOf(near).SetLife(60);
  MoverOf(far).wayPoints = {{0, 0}, {1, 0}, {2, 0}};
  struct Case {
    json keys;
    std::vector<std::string> order;
  } cases[] = {
      {{{{"type", "PROXIMITY"}}, {{"type", "LIFE"}}}, {"NearWeak", "Near", "Far"}},
      {{{{"type", "LIFE"}}}, {"Far", "NearWeak", "Near"}},
      {{{{"type", "LIFE"}, {"inverse", true}}}, {"Near", "NearWeak", "Far"}},
      {{{{"type", "DISTANCE"}}, {{"type", "LIFE"}, {"inverse", true}}}, {"Far", "Near", "NearWeak"}},
      {{{{"type", "PROXIMITY"}, {"inverse", true}}, {{"type", "LIFE"}}}, {"Far", "NearWeak", "Near"}},
  };
  // Every chain runs twice. With a limit of 1 the result must be the head of the full order, which
  // holds only if the cut is made after sorting.
  for (const Case& c : cases) {
    auto s = Sorter(c.keys)->Build();
    EXPECT_EQ(Find(source, {0, 0, 0}, 5, 0, nullptr, s.get()), c.order) << c.keys.dump();
    EXPECT_EQ(Find(source, {0, 0, 0}, 5, 1, nullptr, s.get()), std::vector<std::string>{c.order[0]}) << c.keys.dump();
  }
}

// C is the one unit that is not an enemy, so it leads. A and B tie, and B comes first with its
// life of 10. If the inversion leaked into the second key, the order would be C, A, B.
TEST_F(SearchTest, InverseNeverChangesTheTieBreaker) {
  Unit* source = Target("Source", "ALLY", -50);
  Target("A", "ENEMY", 0);
  Unit* b = Target("B", "ENEMY", 1);
  Target("C", "NEUTRAL", 2);
  HealthOf(b).SetLife(10);
  // Enemies first is inverted to "not enemies first"; ties fall to life, lowest first.
  auto s = Sorter({{{"type", "TEAM"}, {"value", "ENEMY"}, {"inverse", true}}, {{"type", "LIFE"}}})->Build();
  EXPECT_EQ(Find(source, {1, 0, 0}, 5, 0, nullptr, s.get()), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(SearchTest, RandomSorterShufflesBySeedAndIdentity) {
  Unit* source = Target("Source", "ALLY", -50);
  for (int i = 0; i < 6; ++i) Target("U" + std::to_string(i), "ENEMY", static_cast<float>(i) * 0.5f);
  auto s = Sorter({{{"type", "RANDOM"}}})->Build();
  // Seeded right before the search, because the sorter draws its number from this shared generator
  // during the search.
  Engine::Random::Engine().Seed(99);
  auto first = Find(source, {1, 0, 0}, 10, 0, nullptr, s.get());
  auto* random = dynamic_cast<Combat::Utils::RandomSorter*>(s.get());
  ASSERT_TRUE(random);
  // Reads the entries the search above left in `results`, so no other search may run in between.
  // Neighbouring keys must rise strictly.
  for (int i = 1; i < 6; ++i)  // ordered by the hashed keys
    EXPECT_LT(random->Key(SearchUtils::results[static_cast<size_t>(i - 1)]), random->Key(SearchUtils::results[static_cast<size_t>(i)]));
  Engine::Random::Engine().Seed(99);
  EXPECT_EQ(Find(source, {1, 0, 0}, 10, 0, nullptr, s.get()), first);
  // A separate generator with the same seed foretells the draw without disturbing the shared one.
  // Equality shows that the sorter took the first number after seeding.
  Engine::Random preview;
  preview.Seed(99);
  EXPECT_EQ(random->randomNum, preview.Range(0, 65536));
}

TEST_F(SearchTest, WithoutASorterTheFirstFoundAreTaken) {
  Unit* source = Target("Source", "ALLY", -50);
  Target("First", "ENEMY", 2);   // lower collider id: reported first
  Target("Second", "ENEMY", 0);  // nearer, but later
  // Without a sorter the limit is filled in the order of reporting, so the nearer unit is lost.
  // With one, as below, the candidates are ranked before the limit applies.
  EXPECT_EQ(Find(source, {0, 0, 0}, 5, 1, nullptr, nullptr), std::vector<std::string>{"First"});
  auto s = Sorter({{{"type", "PROXIMITY"}}})->Build();
  EXPECT_EQ(Find(source, {0, 0, 0}, 5, 1, nullptr, s.get()), std::vector<std::string>{"Second"});
}

TEST_F(SearchTest, ColliderCountsShapeTheResults) {
  Unit* source = Target("Source", "ALLY", -50);
  Unit* twice = Target("Twice", "ENEMY", 0);
  // A second collider makes the unit appear twice in the results: the search reports colliders and
  // does not merge those of one unit.
  auto* extra = twice->GetSceneObject()->AddComponent<Engine::SphereCollider>();
  extra->SetRadius(0.2f);
  // A collider without a unit is skipped.
  Engine::SceneObject::Create("Rock")->AddComponent<Engine::SphereCollider>();
  EXPECT_EQ(Find(source, {0, 0, 0}, 2, 0, nullptr, nullptr), (std::vector<std::string>{"Twice", "Twice"}));

  // The crowd stands from x = 100 to 102.29 in steps of 0.01, well inside the range of 5, so the
  // cap and not the distance limits the count.
  for (int i = 0; i < 230; ++i) Target("Crowd" + std::to_string(i), "ENEMY", 100 + 0.01f * static_cast<float>(i));
  EXPECT_EQ(SearchUtils::FindInRange(source, {101, 0, 0}, 5, 0, nullptr, nullptr), SearchUtils::kMaxResults);
  auto s = Sorter({{{"type", "PROXIMITY"}, {"inverse", true}}})->Build();
  // Only the first 200 reported count: the farthest of those is Crowd199.
  Find(source, {100, 0, 0}, 5, 0, nullptr, s.get());
  EXPECT_EQ(SearchUtils::results[0]->GetSceneObject()->GetName(), "Crowd199");
}

}  // namespace
}  // namespace Varnok::Testing
