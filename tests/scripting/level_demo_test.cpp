// The scripted demo level of content/ played headless: its script sends the
// waves of its Level records along the roads, builds towers on the slots as
// the gold comes in, counts lives and gold, and ends the level; for a fixed
// seed the outcome is always the same.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <fstream>

#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <tuple>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/catalog.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "presentation/camera_controller.h"
#include "scripting/level_result.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_script_loader.h"
#include "scripting/register_types.h"
#include "scripting/script_archive.h"
#include "tests/scripting/battle_world.h"

namespace Varnok::Testing {
namespace {

class LevelDemo : public BattleWorld {
 protected:
  LevelDemo() : catalog_(std::make_unique<Engine::Catalog>((SourceDir() / "content").string())) {
    Engine::Catalog::SetCurrent(catalog_.get());
    // The scripts as the build packs them into the content's archive.
    Lua::LuaScriptLoader::LoadScripts(Lua::WriteScriptArchive(Lua::CollectScripts(SourceDir() / "content/scripts")));
  }
  ~LevelDemo() override { Engine::Catalog::SetCurrent(nullptr); }

  // Loads the level with the engine's generator seeded and plays it, a step
  // per frame as `varnok sim` does, until it ends or `limit` seconds passed.
  // `steps` receives the number of physics steps played; `afterStep` runs
  // after each.
  Lua::LevelResult Play(uint64_t seed, double limit, int64_t* steps = nullptr,
                        const std::function<void(int64_t)>& afterStep = {}) {
    Engine::Random::Engine().Seed(seed);
    Engine::SceneManager::LoadSceneNow("scenes/level_demo");
    const double start = Engine::Time::GameTime();
    const int64_t firstStep = Engine::Time::PhysicsStepCount();
    std::optional<Lua::LevelResult> r;
    while (Engine::Time::GameTime() - start < limit) {
      Step();
      if (afterStep) afterStep(Engine::Time::PhysicsStepCount() - firstStep);
      r = Lua::ReadLevelResult();
      if (r && r->Ended()) break;
    }
    if (steps) *steps = Engine::Time::PhysicsStepCount() - firstStep;
    return r.value_or(Lua::LevelResult{});
  }

  std::unique_ptr<Engine::Catalog> catalog_;
};

TEST_F(LevelDemo, TenWavesOnTwoRoadsAreSentTowersAreBuiltAndTheLevelIsWonWithLivesLost) {
  int64_t steps = 0;
  Lua::LevelResult r = Play(5, 300, &steps);
  EXPECT_EQ(r.outcome, "won");
  EXPECT_EQ(r.waves, 10);
  EXPECT_EQ(r.wavesTotal, 10);
  // 177 enemies: every one was either killed or reached the end of its road.
  EXPECT_EQ(r.kills + r.leaked, 177);
  EXPECT_EQ(r.lives, 20 - r.leaked);
  // Pinned for seed 5: fifteen get through, five lives are left.
  EXPECT_EQ(r.kills, 162);
  EXPECT_EQ(r.leaked, 15);
  EXPECT_DOUBLE_EQ(r.gold, 397.54419191919186);  // 100 + rewards - 580 for six towers
  EXPECT_EQ(steps, 6734);                          // 134.68 s
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
  // The script built a tower on each of the six slots, and no unit the level
  // sent is left standing: the leaked ones were taken off the map.
  int built = 0, standing = 0;
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects()) {
    built += root->CompareTag("Tower") ? 1 : 0;
    if (auto* u = root->GetComponent<Combat::Unit>(); u && u->GetTeam() == Combat::Team::ENEMY) {
      const std::string& name = root->GetName();
      bool sent = name == "Goblin" || name == "Orc" || name == "Warlock" || name == "Shaman";
      standing += sent && !u->GetHealth()->IsDead() ? 1 : 0;
    }
  }
  EXPECT_EQ(built, 6);
  EXPECT_EQ(standing, 0);
}

TEST_F(LevelDemo, ALevelExtendsTheRunnerWithWaveStartAndLevelEndHooks) {
  // The demo's own script, plus hooks that log what they see; one of them
  // fails every time, which the runner reports and plays on.
  const auto script = TempDir() / "level_demo.lua.txt";
  std::ofstream(script) << R"(
hook_log = {}
local level = require("levels.td_level").New({
  waveGap = ...,
  build = { plan = { "ArrowTower", "TeslaTower", "ArtilleryTower", "MageTower" },
            costs = { ArrowTower = 70, MageTower = 100, TeslaTower = 110, ArtilleryTower = 120 }, interval = 1 },
  onLevelEnd = function(level, outcome) hook_log[#hook_log + 1] = "end " .. outcome .. " " .. level.lives end,
})
level:OnWaveStart(function(level, index, wave)
  hook_log[#hook_log + 1] = "wave " .. index .. "/" .. level.wavesTotal .. " reward " .. wave.fields.total_reward
end)
level:OnWaveStart(function() error("a broken hook") end)
return level
)";
  catalog_->SetOverlay({{"scripts/levels/level_demo.lua.txt", script.string()}});
  const Lua::LevelResult r = Play(5, 300);
  ASSERT_EQ(r.outcome, "won");

  lua_State* L = LuaBehaviour::GetLuaState().Raw();
  ASSERT_EQ(luaL_dostring(L, "return table.concat(hook_log, ';')"), 0);
  std::string hooks = lua_tostring(L, -1);
  lua_pop(L, 1);
  std::string expected;
  for (const auto& [wave, reward] : std::vector<std::pair<int, int>>{
           {1, 40}, {2, 50}, {3, 60}, {4, 70}, {5, 90}, {6, 100}, {7, 110}, {8, 120}, {9, 140}, {10, 200}})
    expected += "wave " + std::to_string(wave) + "/10 reward " + std::to_string(reward) + ";";
  EXPECT_EQ(hooks, expected + "end won " + std::to_string(r.lives));
  // The same battle as without hooks (pinned above), with the failing hook
  // reported at each of the ten waves.
  EXPECT_EQ(r.kills, 162);
  EXPECT_EQ(r.leaked, 15);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 10u);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "level hook OnWaveStart: "));
}

TEST_F(LevelDemo, TheSameSeedPlaysTheSameLevelAgain) {
  int64_t firstSteps = 0, secondSteps = 0;
  const Lua::LevelResult first = Play(7, 300, &firstSteps);
  const Lua::LevelResult second = Play(7, 300, &secondSteps);
  ASSERT_TRUE(first.Ended());
  EXPECT_EQ(firstSteps, secondSteps);
  EXPECT_EQ(std::tie(first.outcome, first.waves, first.lives, first.gold, first.kills, first.leaked),
            std::tie(second.outcome, second.waves, second.lives, second.gold, second.kills, second.leaked));
}

TEST_F(LevelDemo, TheWorldHashKeptByTrackedWritesEqualsAFullWalkAtEveryStep) {
  // Tracking starts in the middle of the first wave, with towers, units and
  // projectiles in play; from then on every write must reach the hash.
  int64_t compared = 0, differing = 0;
  std::set<uint64_t> distinct;
  Play(5, 300, nullptr, [&](int64_t step) {
    if (step < 300) return;
    const uint64_t h = engine().WorldHash();
    ++compared;
    if (h != engine().WorldHashRecomputed()) ++differing;
    distinct.insert(h);
  });
  EXPECT_GT(compared, 6000);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(static_cast<int64_t>(distinct.size()), compared);  // every step leaves another state
}

TEST_F(LevelDemo, WithNobodyToStopThemTheLevelIsLostWhenTheLastLifeGoes) {
  Engine::SceneManager::LoadSceneNow("scenes/level_demo");
  Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Defenders"));
  Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Towers"));
  Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Slots"));  // nothing gets built
  const double start = Engine::Time::GameTime();
  std::optional<Lua::LevelResult> r;
  while (Engine::Time::GameTime() - start < 60) {
    Step();
    r = Lua::ReadLevelResult();
    if (r && r->Ended()) break;
  }
  ASSERT_TRUE(r);
  EXPECT_EQ(r->outcome, "lost");
  EXPECT_EQ(r->lives, 0);
  EXPECT_EQ(r->leaked, 20);
  EXPECT_EQ(r->kills, 0);
  EXPECT_DOUBLE_EQ(r->gold, 100.0);
}

TEST_F(LevelDemo, AClickOnATowerSelectsItAndBringsTheCameraOverItAndADragPans) {
  Engine::SceneManager::LoadSceneNow("scenes/level_demo");
  for (int i = 0; i < 5; ++i) Step();  // the ground renders, the script begins
  Engine::Camera* camera = Engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  CameraController* cc = CameraController::Main();
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->GetBounds(), (Engine::Rect{-17, -11, 32, 22}));
  auto centre = [&] { return cc->ProjectScreenPosition({640, 360}); };
  auto frames = [&](std::vector<Engine::InputEvent> events, int n = 1) {
    for (const Engine::InputEvent& e : events) Engine::Input::Queue(e);
    for (int i = 0; i < n; ++i) Step();
  };
  auto mouse = [](Engine::InputEventType type, Engine::Vector2 at) {
    Engine::InputEvent e{type};
    e.x = at.x;
    e.y = at.y;
    return e;
  };

  // The arrow tower stands at (-7, 0, 6.5).
  Engine::Vector3 s = camera->WorldToScreenPoint({-7, 1.2f, 6.5f});
  const Engine::Vector2 tower{s.x, s.y};
  frames({mouse(Engine::InputEventType::MouseMove, tower)});
  frames({mouse(Engine::InputEventType::MouseDown, tower)});
  frames({mouse(Engine::InputEventType::MouseUp, tower)});
  EXPECT_EQ(Eval("return level_result.selected"), "ArrowTower");
  frames({}, 60);  // the camera closes in on it (as far as the map lets it)
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5.5f);
  EXPECT_LT(Engine::Vector2::Distance(centre().XZ(), {-7, 6.5f}), 3.0f);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "selected ArrowTower"));

  // Dragging the ground to the right moves the map with the pointer.
  const Engine::Vector3 before = centre();
  const Engine::Vector2 start{640, 300};
  frames({mouse(Engine::InputEventType::MouseMove, start)});
  frames({mouse(Engine::InputEventType::MouseDown, start)});
  for (int i = 1; i <= 10; ++i) frames({mouse(Engine::InputEventType::MouseMove, start + Engine::Vector2{-20.0f * i, 0})});
  frames({mouse(Engine::InputEventType::MouseUp, start + Engine::Vector2{-200, 0})});
  EXPECT_GT(centre().x, before.x + 1.0f);
  EXPECT_EQ(Eval("return level_result.selected"), "ArrowTower");  // a drag is no click

  // A click on the ground lets the tower go: back to the first view.
  frames({mouse(Engine::InputEventType::MouseDown, start)});
  frames({mouse(Engine::InputEventType::MouseUp, start)});
  frames({}, 60);
  EXPECT_EQ(Eval("return tostring(level_result.selected)"), "nil");
  EXPECT_FLOAT_EQ(camera->orthographicSize, 8.7f);
  EXPECT_NEAR(centre().x, -1, 0.05f);
  EXPECT_NEAR(centre().z, 0, 0.05f);
}

}  // namespace
}  // namespace Varnok::Testing
