// The scripted demo level of content/ played headless: its script sends the
// waves of its Level records along the roads, counts lives and gold, and
// ends the level; for a fixed seed the outcome is always the same.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <tuple>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/catalog.h"
#include "scripting/level_result.h"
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
  // `steps` receives the number of physics steps played.
  Lua::LevelResult Play(uint64_t seed, double limit, int64_t* steps = nullptr) {
    Engine::Random::Engine().Seed(seed);
    Engine::SceneManager::LoadSceneNow("scenes/level_demo");
    const double start = Engine::Time::GameTime();
    const int64_t firstStep = Engine::Time::PhysicsStepCount();
    std::optional<Lua::LevelResult> r;
    while (Engine::Time::GameTime() - start < limit) {
      Step();
      r = Lua::ReadLevelResult();
      if (r && r->Ended()) break;
    }
    if (steps) *steps = Engine::Time::PhysicsStepCount() - firstStep;
    return r.value_or(Lua::LevelResult{});
  }

  std::unique_ptr<Engine::Catalog> catalog_;
};

TEST_F(LevelDemo, ThreeWavesAreSentAndTheLevelIsWonWithLivesToSpare) {
  int64_t steps = 0;
  Lua::LevelResult r = Play(1, 120, &steps);
  EXPECT_EQ(r.outcome, "won");
  EXPECT_EQ(r.waves, 3);
  EXPECT_EQ(r.wavesTotal, 3);
  // 24 enemies: every one was either killed or reached the end of its road.
  EXPECT_EQ(r.kills + r.leaked, 24);
  EXPECT_EQ(r.lives, 10 - r.leaked);
  // 100 to start with, 5 per goblin and 10 per orc killed: three orcs got
  // through.
  EXPECT_EQ(r.kills, 21);
  EXPECT_EQ(r.leaked, 3);
  EXPECT_DOUBLE_EQ(r.gold, 215.0);
  EXPECT_EQ(steps, 2514);  // 50.28 s
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
  // No enemy is left standing: the leaked ones were taken off the map.
  int standing = 0;
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects())
    if (auto* u = root->GetComponent<Combat::Unit>(); u && u->GetTeam() == Combat::Team::ENEMY)
      standing += u->GetHealth()->IsDead() ? 0 : 1;
  EXPECT_EQ(standing, 0);
}

TEST_F(LevelDemo, TheSameSeedPlaysTheSameLevelAgain) {
  int64_t firstSteps = 0, secondSteps = 0;
  const Lua::LevelResult first = Play(7, 120, &firstSteps);
  const Lua::LevelResult second = Play(7, 120, &secondSteps);
  ASSERT_TRUE(first.Ended());
  EXPECT_EQ(firstSteps, secondSteps);
  EXPECT_EQ(std::tie(first.outcome, first.waves, first.lives, first.gold, first.kills, first.leaked),
            std::tie(second.outcome, second.waves, second.lives, second.gold, second.kills, second.leaked));
}

TEST_F(LevelDemo, WithNobodyToStopThemTheLevelIsLostWhenTheLastLifeGoes) {
  Engine::SceneManager::LoadSceneNow("scenes/level_demo");
  Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Defenders"));
  Engine::Object::DestroyImmediate(Engine::SceneObject::Find("Towers"));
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
  EXPECT_EQ(r->leaked, 10);
  EXPECT_EQ(r->kills, 0);
  EXPECT_DOUBLE_EQ(r->gold, 100.0);
}

}  // namespace
}  // namespace Varnok::Testing
