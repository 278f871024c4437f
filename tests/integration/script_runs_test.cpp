// How runs treat scripts that are not what the archive holds or that fail:
// `--strict` turns a contained script error into exit 1 naming its file and
// line, an edited module that was never packed runs as it is now, and the
// packer refuses a script that does not compile.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

class ScriptRuns : public TestWorld {
 protected:
  void SetUp() override {
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
    content_ = TempDir() / "content";
  }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((content_ / rel).parent_path());
    std::ofstream(content_ / rel) << text;
  }
  std::string Content() const { return " --content '" + content_.string() + "'"; }
  fs::path content_;
};

TEST_F(ScriptRuns, StrictTurnsAScriptErrorInALevelIntoExitOneNamingFileAndLine) {
  fs::create_directories(content_);
  fs::copy_file(SourceDir() / "content/LuaRoot.bytes", content_ / "LuaRoot.bytes");
  Write("levels/ogre_pass.lua.txt", "local Level = {}\nlocal gap = = 2\nreturn Level\n");
  Write("scenes/ogre_pass.scene.json", R"({"objects": [
      {"name": "Level", "components": [{"type": "Level", "initial_gold": 50, "max_life": 5}]},
      {"name": "LevelScript", "components": [
        {"type": "Trigger", "scriptText": {"asset": "levels/ogre_pass.lua"}}]}]})");

  CommandRun lenient = RunVarnok("sim scenes/ogre_pass --seconds 1" + Content());
  EXPECT_EQ(lenient.code, 0) << lenient.output;
  EXPECT_NE(lenient.output.find("contained failures: 1"), std::string::npos) << lenient.output;

  CommandRun strict = RunVarnok("sim scenes/ogre_pass --seconds 1 --strict" + Content());
  EXPECT_EQ(strict.code, 1) << strict.output;
  EXPECT_NE(strict.output.find("varnok sim --strict: the run failed"), std::string::npos) << strict.output;
  EXPECT_NE(strict.output.find("SceneObject=LevelScript: levels/ogre_pass.lua:2: unexpected symbol near '='"),
            std::string::npos)
      << strict.output;
  EXPECT_NE(strict.output.find("never published its result"), std::string::npos) << strict.output;
}

TEST_F(ScriptRuns, AScriptsFolderNewerThanItsArchiveRunsPackedInMemory) {
  fs::copy(SourceDir() / "content", content_, fs::copy_options::recursive);
  // An edited module that nobody packed: the level starts with other gold.
  std::ifstream in(content_ / "scripts/levels/td_level.lua.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const std::string from = "self.gold = level.initial_gold";
  ASSERT_NE(s.find(from), std::string::npos);
  s.replace(s.find(from), from.size(), "self.gold = 4242");
  std::ofstream(content_ / "scripts/levels/td_level.lua.txt") << s;

  // The level's gold, as the run's summary reports it (the builder may have spent some).
  auto gold = [](const CommandRun& run) {
    std::string json = run.output.substr(run.output.find('{'));
    return nlohmann::json::parse(json)["level"]["gold"].get<double>();
  };
  CommandRun run = RunVarnok("sim scenes/level_demo --seconds 0.5 --json" + Content());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("LuaRoot.bytes does not hold the scripts of " + (content_ / "scripts").string() +
                            " (changed since packing: levels/td_level.lua.txt): running them packed in memory over it"),
            std::string::npos)
      << run.output;
  EXPECT_GT(gold(run), 3000) << run.output;

  // Packed again, the archive matches and nothing is said.
  CommandRun pack = RunVarnok("pack-scripts '" + (content_ / "scripts").string() + "' -o '" +
                              (content_ / "LuaRoot.bytes").string() + "'");
  ASSERT_EQ(pack.code, 0) << pack.output;
  CommandRun again = RunVarnok("sim scenes/level_demo --seconds 0.5 --json" + Content());
  EXPECT_EQ(again.output.find("packed in memory"), std::string::npos) << again.output;
  EXPECT_GT(gold(again), 3000) << again.output;
}

TEST_F(ScriptRuns, PackScriptsRefusesAScriptThatDoesNotCompile) {
  Write("scripts/printerr.lua.txt", "return {}\n");
  Write("scripts/levels/ogre_pass.lua.txt", "local Level = {}\nfunction Level:Start(\nreturn Level\n");
  const fs::path archive = TempDir() / "LuaRoot.bytes";
  CommandRun run = RunVarnok("pack-scripts '" + (content_ / "scripts").string() + "' -o '" + archive.string() + "'");
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("scripts that do not compile, nothing written"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("levels/ogre_pass.lua.txt:3:"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(archive));
}

}  // namespace
}  // namespace Varnok::Testing
