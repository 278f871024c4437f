// The demo level drawn headless, as `varnok play --headless` draws it:
// road, grass, water and units at their places; and the battle of a headless
// play equals `varnok sim` for the same seed and frame delta.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/anim/skeleton_component.h"
#include "engine/core/address_sanitizer.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "engine/scene/scene.h"
#include "scripting/lua_script_loader.h"
#include "combat/register_types.h"
#include "combat/health.h"
#include "combat/unit.h"
#include "engine/register_types.h"
#include "geometry/register_types.h"
#include "presentation/register_types.h"
#include "scripting/register_types.h"
#include "util/register_types.h"
#include "tests/support/command_run.h"
#include "tests/support/render_world.h"

namespace Varnok::Testing {
namespace {

using Engine::Color32;

class LevelDemoPicture : public RenderWorld {
 protected:
  LevelDemoPicture() : RenderWorld(640, 360) {
    Engine::RegisterEngineTypes();
    RegisterUtilTypes();
    Lua::RegisterScriptingTypes();
    Geometry::RegisterGeometryTypes();
    Combat::RegisterBattleTypes();
    Visuals::RegisterPresentationTypes();
    catalog = std::make_unique<Engine::Catalog>((SourceDir() / "content").string());
    Engine::Catalog::SetCurrent(catalog.get());
    Lua::LuaScriptLoader::LoadScripts(catalog->LoadText("LuaRoot")->GetBytes());
    Engine::SceneManager::LoadSceneNow("scenes/level_demo");
  }
  ~LevelDemoPicture() override { Engine::Catalog::SetCurrent(nullptr); }
  std::unique_ptr<Engine::Catalog> catalog;
};

bool Reddish(Color32 c) { return c.r > c.g && c.g > c.b && c.r > 120; }   // sand and dirt
bool Greenish(Color32 c) { return c.g > c.r + 20 && c.g > c.b + 20; }
bool Bluish(Color32 c) { return c.b > c.r + 40 && c.b > c.g; }

TEST_F(LevelDemoPicture, RoadGrassWaterAndUnitsAreDrawnWhereTheyAre) {
  RunWithoutDrawing(6);
  Frame();
  EXPECT_TRUE(Reddish(At({5, 0, 0}))) << "the shared road";
  EXPECT_TRUE(Reddish(At({-8, 0, 3.6f}))) << "the north road";
  EXPECT_TRUE(Greenish(At({-10, 0, -9}))) << "grass";
  EXPECT_TRUE(Greenish(At({10, 0, -6}))) << "grass";
  EXPECT_TRUE(Bluish(At({4.5f, 0, 5.8f}))) << "the pond";
  // Every unit shown covers the ground at its chest; hidden, it does not.
  // (A unit that appeared this frame is not shown yet: its first frame
  // would be its set-up pose. A corpse lies on the ground: it has no chest
  // up there.)
  std::vector<Engine::SkeletonAnimation*> all, skeletons;
  for (Engine::SceneObject* root : engine().ActiveScene().GetRootObjects())
    root->GetComponentsInChildren<Engine::SkeletonAnimation>(all, false);
  for (Engine::SkeletonAnimation* s : all) {
    const Combat::Unit* unit = s->GetSceneObject()->GetComponentInParent<Combat::Unit>();
    const bool dead = unit && unit->GetHealth() && unit->GetHealth()->IsDead();
    if (s->IsMeshVisible() && !dead) skeletons.push_back(s);
  }
  ASSERT_GE(skeletons.size(), 6u);
  std::vector<Engine::Vector3> chests;
  std::vector<Color32> shown;
  for (Engine::SkeletonAnimation* s : skeletons) {
    chests.push_back(s->GetTransform().TransformPoint({0, 0.9f, 0}));
    shown.push_back(At(chests.back()));
    s->SetMeshVisible(false);
  }
  Redraw();
  int covered = 0;
  for (size_t i = 0; i < skeletons.size(); ++i) covered += !Near(At(chests[i]), shown[i], 2);
  EXPECT_EQ(covered, static_cast<int>(skeletons.size()));
}

// The level's interface shows what its script reports, and a click on a
// tower reaches the script, which selects the tower.
TEST_F(LevelDemoPicture, TheInterfaceFollowsTheScriptAndAClickOnATowerSelectsIt) {
  RunWithoutDrawing(3);
  Frame();
  auto text = [&](const char* name) {
    Engine::SceneObject* hud = Engine::SceneObject::Find("HUD");
    Engine::Transform* t = hud ? hud->GetTransform().Find(std::string("TopBar/") + name) : nullptr;
    if (!t && hud) t = hud->GetTransform().Find(name);
    auto* label = t ? t->GetSceneObject()->GetComponent<Engine::Text>() : nullptr;
    return label ? label->GetText() : std::string("(none)");
  };
  EXPECT_EQ(text("LivesText"), "20");
  EXPECT_EQ(text("WaveText"), "Wave 1/10");
  EXPECT_THAT(text("HintText"), ::testing::HasSubstr("click a tower"));

  Engine::Camera* cam = Engine::Camera::Main();
  Engine::Vector3 s = cam->WorldToScreenPoint({-7, 1.2f, 6.5f});
  for (auto type : {Engine::InputEventType::MouseMove, Engine::InputEventType::MouseDown, Engine::InputEventType::MouseUp}) {
    Engine::InputEvent e{type};
    e.x = s.x;
    e.y = s.y;
    Engine::Input::Queue(e);
    Frame();
  }
  EXPECT_EQ(text("HintText"), "ArrowTower selected · click elsewhere to go back");
}

TEST(PlayCommand, AHeadlessPlayRunsTheSameBattleAsSim) {
  if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
  const std::string content = "--content '" + (SourceDir() / "content").string() + "'";
  const std::string common = " scenes/level_demo " + content + " --seconds 25 --seed 9 --frame-delta 0.025 --json";
  CommandRun sim = RunVarnok("sim" + common);
  CommandRun play = RunVarnok("play --headless --size 320x180" + common);
  ASSERT_EQ(sim.code, 0) << sim.output;
  ASSERT_EQ(play.code, 0) << play.output;
  nlohmann::json a = nlohmann::json::parse(sim.output), b = nlohmann::json::parse(play.output);
  // Everything both report is the same, except what the wall clock measures.
  for (const char* key : {"battle", "level", "physics steps", "live objects", "simulated seconds"}) {
    EXPECT_TRUE(a.contains(key) && b.contains(key)) << key;
  }
  EXPECT_TRUE(b.contains("drawing"));
  int compared = 0;
  for (auto& [key, value] : a.items()) {
    if (key == "wall seconds" || key == "speed ratio" || key == "peak memory MB" || !b.contains(key)) continue;
    EXPECT_EQ(value, b[key]) << key;
    ++compared;
  }
  EXPECT_GE(compared, 6);
}

// Esc ends a run with 0, in a window (SDL's offscreen video driver: no
// desktop needed) as headless; a replayed recording drives the frames.
TEST(PlayCommand, EscOrClosingTheWindowEndsTheRunWithZero) {
  if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("varnok-esc-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto recording = [&](const char* name, const char* event) {
    std::ofstream(dir / name) << "{\"format\":\"varnok-input\",\"version\":1,\"width\":320,\"height\":180}\n"
                                 "{\"frame\":0,\"frameDelta\":0.02}\n"
                              << "{\"frame\":9," << event << "}\n{\"frame\":200,\"end\":true}\n";
    return (dir / name).string();
  };
  const std::string esc = recording("esc.txt", "\"type\":\"KeyDown\",\"key\":27");
  const std::string close = recording("close.txt", "\"type\":\"QuitRequested\"");
  const std::string content = "--content '" + (SourceDir() / "content").string() + "'";
  // The offscreen driver loads the GL driver, which leaks when it is unloaded;
  // the leak checker reports it from a module that is gone, so no suppression
  // can name it. The headless runs keep our own leaks checked.
  const std::string window = std::string("SDL_VIDEODRIVER=offscreen") +
                             (VARNOK_ADDRESS_SANITIZER ? " ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" : "");
  for (const std::string& mode : {std::string("--headless"), std::string("")})
    for (const std::string& input : {esc, close}) {
      SCOPED_TRACE(mode + " " + input);
      CommandRun run = RunVarnok("play scenes/level_demo " + content + " " + mode + " --seconds 30 --input '" + input +
                                     "' --json",
                                 mode.empty() ? window : "");
      ASSERT_EQ(run.code, 0) << run.output;
      nlohmann::json j = nlohmann::json::parse(run.output.substr(run.output.find('{')));
      EXPECT_EQ(j["drawing"]["frames"], 10) << "ended in the frame the event came";
      EXPECT_NEAR(j["simulated seconds"].get<double>(), 0.2, 1e-6);
    }
  fs::remove_all(dir);
}

TEST(PlayCommand, ShotsAndScreenshotsArePicturesOfTheAskedSize) {
  if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("varnok-shots-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string content = "--content '" + (SourceDir() / "content").string() + "'";
  CommandRun shot = RunVarnok("shot scenes/level_demo " + content + " -o '" + (dir / "one.png").string() +
                              "' --at 0.5 --size 400x300");
  EXPECT_NE(shot.code, 0) << "the directory does not exist yet";
  fs::create_directories(dir);
  shot = RunVarnok("shot scenes/level_demo " + content + " -o '" + (dir / "one.png").string() + "' --at 0.5 --size 400x300");
  ASSERT_EQ(shot.code, 0) << shot.output;
  SDL_Surface* png = IMG_Load((dir / "one.png").string().c_str());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 400);
  EXPECT_EQ(png->h, 300);
  SDL_FreeSurface(png);
  CommandRun play = RunVarnok("play --headless scenes/level_demo " + content + " --seconds 2 --size 160x90 --screenshot-every 0.5 --screenshot-dir '" +
                              (dir / "every").string() + "'");
  ASSERT_EQ(play.code, 0) << play.output;
  int pngs = 0;
  for (const auto& e : fs::directory_iterator(dir / "every")) pngs += e.path().extension() == ".png";
  EXPECT_EQ(pngs, 4);  // at 0.5, 1, 1.5 and 2 s
  EXPECT_EQ(RunVarnok("shot scenes/level_demo " + content + " --at 1").code, 2) << "no -o";
  EXPECT_EQ(RunVarnok("play scenes/level_demo " + content + " --headless --size 10").code, 2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace Varnok::Testing
