// The barracks level of content/: footmen deployed at the rally flag hold
// the road, the fallen are replaced, the script moves the flag and sends the
// hero over the bridge; `varnok sim` reports the troops and plays the same
// battle on every run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>

#include "abilities/deploy_troops.h"
#include "combat/battle_events.h"
#include "combat/mover.h"
#include "combat/register_types.h"
#include "combat/unit.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/navigation/navigation.h"
#include "engine/register_types.h"
#include "geometry/register_types.h"
#include "presentation/register_types.h"
#include "scripting/level_result.h"
#include "scripting/lua_script_loader.h"
#include "scripting/register_types.h"
#include "scripting/script_archive.h"
#include "tests/support/command_run.h"
#include "tests/support/test_world.h"
#include "util/register_types.h"

namespace Varnok::Testing {
namespace {

using Engine::Vector3;

// Sets up everything a battle scene needs before a test loads one: component types, the current
// catalog and the scripts. It also counts the troops that were deployed as replacements.
class BarracksDemo : public TestWorld {
 protected:
  BarracksDemo() : catalog_(std::make_unique<Engine::Catalog>((SourceDir() / "content").string())) {
    Engine::RegisterEngineTypes();
    RegisterUtilTypes();
    Lua::RegisterScriptingTypes();
    Geometry::RegisterGeometryTypes();
    Combat::RegisterBattleTypes();
    Visuals::RegisterPresentationTypes();
    Engine::Catalog::SetCurrent(catalog_.get());
    // Packs the scripts from their sources in memory, so the test runs the scripts as they are now
    // and not those of a stored archive.
    Lua::LuaScriptLoader::LoadScripts(Lua::WriteScriptArchive(Lua::CollectScripts(SourceDir() / "content/scripts")));
    Combat::BattleEvents::TroopDeployed.Add(this, &BarracksDemo::OnDeployed);
  }
  ~BarracksDemo() override {
    // The handler is bound to this fixture, so it has to be taken off before the object goes away,
    // or a later deployment would call into a destroyed test.
    Combat::BattleEvents::TroopDeployed.Remove(this, &BarracksDemo::OnDeployed);
    Engine::Catalog::SetCurrent(nullptr);
  }
  // The flag adds 1 for a replacement and 0 for a first deployment.
  void OnDeployed(Combat::Unit*, bool respawn) { respawns += respawn; }
  int respawns = 0;

  std::unique_ptr<Engine::Catalog> catalog_;
};

TEST_F(BarracksDemo, FootmenHoldTheRoadAndTheHeroCrossesByTheBridge) {
  // Seeded before the load, so that random draws made while the scene comes up are repeatable too.
  Engine::Random::Engine().Seed(7);
  Engine::SceneManager::LoadSceneNow("scenes/barracks_demo");
  // Built once, as the level loaded: the footmen found it when they woke.
  EXPECT_EQ(Engine::Navigation::BuildCount(), 1);
  auto& barracks = *Engine::SceneObject::Find("Troops")->GetComponent<Combat::Abilities::DeployTroops>();
  Combat::Unit* firstFootman = barracks.GetTroops()[0].unit.Get();
  ASSERT_NE(firstFootman, nullptr);
  EXPECT_GT(firstFootman->GetMover()->wayPoints.size(), 0u);
  Combat::Unit* hero = Engine::SceneObject::Find("Hero")->GetComponent<Combat::Unit>();

  bool wet = false, crossed = false;
  std::optional<Lua::LevelResult> r;
  // The limit of 3000 steps turns a battle that never ends into a failed assertion below instead
  // of a hang.
  for (int i = 0; i < 60 * 50 && !(r && r->Ended()); ++i) {
    Step();
    r = Lua::ReadLevelResult();
    // Sampled after every step, because a short wade through the water would not show in the final
    // position. The tested strip is a little narrower than the river and the allowed road a little
    // wider than the bridge, so walking along an edge is not taken for wading.
    const Vector3 p = hero->GetTransform().GetPosition();
    // The river runs from x 1.6 to 4.9 across the map; the road bridges it
    // within 1.3 of z = 0.
    if (p.x > 1.9f && p.x < 4.4f) wet |= std::fabs(p.z) > 1.4f;
    crossed |= p.x < 0;
  }
  ASSERT_TRUE(r && r->Ended());
  EXPECT_EQ(r->outcome, "won");
  EXPECT_EQ(r->leaked, 0);
  EXPECT_GE(respawns, 1);
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(wet);
  // The flag ended at its second place, up the road.
  EXPECT_LT(Vector3::Distance(barracks.GetRallyPoint(), {-8, 0, 4}), 1e-4f);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

TEST_F(BarracksDemo, TheSimSummaryCountsTheTroopsAndIsTheSameBytesOnEveryRun) {
  if (!VarnokBuilt()) GTEST_SKIP() << "the varnok program is not built";
  // The check inside is an EXPECT because the lambda returns a value, and a failing ASSERT can
  // only return from a void function.
  auto run = [] {
    CommandRun r = RunVarnok("sim scenes/barracks_demo --seed 7 --json --no-timing", "", true);
    EXPECT_EQ(r.code, 0) << r.output;
    return r.output;
  };
  const std::string firstText = run(), secondText = run();
  // Compared as raw text, so the order of keys and the way numbers are written must repeat as well
  // as the values.
  EXPECT_EQ(firstText, secondText);
  const nlohmann::json first = nlohmann::json::parse(firstText);
  // These figures depend on the machine, and a single one of them in the output would make the two
  // texts differ.
  for (const char* machine : {"wall seconds", "speed ratio", "peak memory MB"})
    EXPECT_FALSE(first.contains(machine)) << machine;
  EXPECT_FALSE(first["after warm-up"].contains("processor seconds"));
  const nlohmann::json& troops = first["troops"];
  EXPECT_GT(troops["deployed"], 3);
  // The first three deployments fill the troop and all later ones are replacements: 5 deployed
  // would mean 2 respawned.
  EXPECT_EQ(troops["deployed"].get<int>() - 3, troops["respawned"].get<int>());
  EXPECT_GE(troops["respawned"], 1);
  EXPECT_EQ(troops["rally moves"], 2);
  // The number alive depends on the battle, so only its bounds are fixed: none up to the full
  // troop of three.
  EXPECT_GE(troops["alive at the end"], 0);
  EXPECT_LE(troops["alive at the end"], 3);
}

TEST_F(BarracksDemo, TheMapCommandDrawsTheNavigationMeshByArea) {
  if (!VarnokBuilt()) GTEST_SKIP() << "the varnok program is not built";
  const std::string svg = (TempDir() / "nav.svg").string();
  CommandRun r = RunVarnok("map scenes/barracks_demo --navmesh -o '" + svg + "'");
  ASSERT_EQ(r.code, 0) << r.output;
  std::ifstream in(svg);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* area : {"Ground", "Road", "Water"}) {
    size_t group = text.find(std::string("<g id=\"navmesh ") + area + "\">");
    ASSERT_NE(group, std::string::npos) << area;
    // Ends the search at the group's closing tag, so that a polygon of another area can't satisfy
    // the check.
    size_t end = text.find("</g>", group);
    EXPECT_NE(text.substr(group, end - group).find("<polygon"), std::string::npos) << area << " has no polygon";
    EXPECT_NE(text.find(std::string("navigation: ") + area + " ("), std::string::npos) << area << " not in the legend";
  }
  // A scene without a navigation mesh must fail with a message that says so, not draw a map
  // lacking the layer.
  r = RunVarnok("map scenes/battle --navmesh -o '" + svg + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("has no navigation mesh"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace Varnok::Testing
