// The `varnok` command as a user runs it: exit codes and messages.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

// Writes a small content tree before each test, so that a case can name a scene such as "sim
// empty" and point the command at the tree with Content().
class CommandTest : public TestWorld {
 protected:
  // GTEST_SKIP returns from SetUp, and gtest then leaves the test body out, so nothing runs
  // against a missing command.
  void SetUp() override {
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
    content_ = TempDir() / "content";
    Write("scenes/empty.scene.json", R"({"objects": [{"name": "A"}]})");
    // This is well-formed JSON with an unregistered type, so the failure comes from loading the
    // content and not from parsing the file.
    Write("scenes/bad.scene.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    // A level script that pauses the game and never resumes it.
    Write("scripts/pause.lua.txt", "local P = {}\nfunction P:Start() API.Misc.SetTimeScale(0) end\nreturn P\n");
    Write("scenes/paused.scene.json",
          R"({"objects": [{"name": "T", "components": [{"type": "Trigger", "scriptText": {"asset": "scripts/pause.lua"}}]}]})");
    // copy_file creates no directories and throws when the target exists, so it has to follow a
    // Write, which creates content_.
    fs::copy_file(SourceDir() / "content" / "LuaRoot.bytes", content_ / "LuaRoot.bytes");
    // A script that loops for ever when enabled, then raises in Start.
    Write("scripts/fail.lua.txt",
          "local F = {}\nfunction F:OnEnable() while true do end end\nfunction F:Start() error('boom') end\nreturn F\n");
    // One object gives exactly two failures, one in OnEnable and one in Start; the
    // contained-failures test counts on that number.
    Write("scenes/failing.scene.json",
          R"({"objects": [{"name": "F", "components": [{"type": "LuaBehaviour", "scriptText": {"asset": "scripts/fail.lua"}}]}]})");
    // Its Awake copies the flag in under the pole.
    Write("prefabs/flag.prefab.json", R"({"name": "Flag"})");
    Write("scenes/pole.scene.json",
          R"({"objects": [{"name": "Pole", "components": [{"type": "Attachments", "attachments": [{"obj": {"asset": "prefabs/flag"}}]}]}]})");
  }
  // Replaces a file that is already there. The stream is a temporary, so the file is closed before
  // the command can read it.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((content_ / rel).parent_path());
    std::ofstream(content_ / rel) << text;
  }
  // The single quotes keep a path with spaces together as one argument.
  std::string Content() const { return "--content '" + content_.string() + "'"; }

  fs::path content_;
};

// In this table code 2 goes with arguments the command refuses, 1 with content it cannot find or
// load, and 0 with success.
TEST_F(CommandTest, ExitCodesAndMessages) {
  struct Case {
    std::string args;
    int code;
    // Only a part of the output has to match, so "varnok 0." holds for each version that starts
    // that way.
    std::string text;
  };
  // The table is built inside the test because Content() needs the path that SetUp stored. In the
  // --json row, 10 physics steps in 0.2 seconds means one step for each 0.02 seconds of game time.
  const Case cases[] = {
      {"", 2, "A subcommand is required"},
      {"sim", 2, "SCENE is required"},
      {"sim empty --frobnicate", 2, "--frobnicate"},
      {"sim empty --seconds abc", 2, "--seconds: expected a finite number, got 'abc'"},
      {"sim empty --seconds inf", 2, "--seconds: expected a finite number, got 'inf'"},
      {"sim empty --seconds 0", 2, "--seconds must be positive"},
      {"sim empty --seed -1", 2, "--seed must not be negative"},
      {"sim empty --seed 99999999999999999999", 2, "--seed: 99999999999999999999 is out of range"},
      {"--set novalue sim empty", 2, "--set expects KEY=VALUE"},
      {"--set a..b=1 sim empty", 2, "settings key 'a..b' has an empty part"},
      {"sim nowhere " + Content(), 1, "bad content: no scene at address or path 'nowhere'"},
      {"sim bad " + Content(), 1, "bad.scene.json: object 'A': field 'components[0]': unknown component type 'Nope'"},
      {"sim empty --content '" + (TempDir() / "none").string() + "'", 1, "content directory not found"},
      {"--version", 0, "varnok 0."},
      {"types Helth", 2, "no type named 'Helth' (did you mean 'Health'?)"},
      {"types Team", 0, "members: SELF (-1), ALLY (0), ENEMY (1), NEUTRAL (2)"},
      {"types Health", 0, "perishTime   float  0        seconds a dead unit stays before it perishes"},
      {"types --markdown Health", 2, "--markdown writes every type"},
      {"sim --help", 0, "--seconds"},
      {"sim empty --seconds 0.2 --json " + Content(), 0, "\"physics steps\":10,"},
      // Game time that stops for good ends the run instead of hanging it.
      {"sim paused --seconds 5 " + Content(), 0, "game time stood still"},
  };
  // The checks are EXPECT and not ASSERT, so one failing row does not hide the rows after it; the
  // trace names the arguments of the row that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CommandRun run = RunVarnok(c.args);
    EXPECT_EQ(run.code, c.code) << run.output;
    EXPECT_NE(run.output.find(c.text), std::string::npos) << run.output;
  }
}

// A run starts by removing what an interrupted atomic write left behind.
TEST_F(CommandTest, ARunRemovesLeftoversOfInterruptedWrites) {
  const fs::path data = TempDir() / "data";
  fs::create_directories(data);
  const fs::path leftover = data / "PendingRequests.tmp.999999999.17";  // no such process
  std::ofstream(leftover) << "half";
  // The finished file lies beside the leftover under the bare name, which shows that the clean-up
  // picks its files and does not empty the directory.
  std::ofstream(data / "PendingRequests") << "kept";
  // The double quotes stand inside single ones, so they reach the command as part of the value and
  // mark it as a text.
  CommandRun run = RunVarnok("--set paths.persistentData='\"" + data.string() + "\"' sim empty --seconds 0.1 " + Content());
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(data / "PendingRequests"));
}

// Release builds print nothing of what they contain; the summary counts it
// and --verbose shows each. An endless handler ends at its budget.
TEST_F(CommandTest, ContainedFailuresAreCountedAndShownWithVerbose) {
  // The short budget keeps the endless OnEnable from slowing the test, which runs this scene three
  // times.
  const std::string args = "--set scripts.budgetSeconds=0.2 sim failing --seconds 1 " + Content();
  CommandRun quiet = RunVarnok(args);
  EXPECT_EQ(quiet.code, 0) << quiet.output;
  // The two are OnEnable running past its budget and Start raising its error, so Start still ran
  // after OnEnable had been cut off.
  EXPECT_NE(quiet.output.find("contained failures: 2"), std::string::npos) << quiet.output;
  EXPECT_EQ(quiet.output.find("boom"), std::string::npos) << quiet.output;
  CommandRun verbose = RunVarnok(args + " --verbose");
  EXPECT_EQ(verbose.code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("SceneObject=F"), std::string::npos) << verbose.output;
  EXPECT_NE(verbose.output.find("handler 'OnEnable' (the function at fail.lua:2) ran past the script budget"),
            std::string::npos)
      << verbose.output;
  EXPECT_NE(verbose.output.find("boom"), std::string::npos) << verbose.output;
  EXPECT_NE(RunVarnok(args + " --json").output.find("\"contained failures\":2"), std::string::npos);
}

// Had dump run Awake, the flag copy would sit under the pole and the output would have a
// "children" member.
TEST_F(CommandTest, DumpShowsTheContentNotWhatAwakeMadeOfIt) {
  CommandRun dump = RunVarnok("dump pole " + Content());
  EXPECT_EQ(dump.code, 0) << dump.output;
  // Without this check, empty output would pass the search for "children" below.
  EXPECT_NE(dump.output.find("\"Pole\""), std::string::npos) << dump.output;
  EXPECT_EQ(dump.output.find("\"children\""), std::string::npos) << dump.output;
}

// Runs on the content of the source tree instead of the one SetUp writes, so edits to the mage
// tower or the battle scene can change what is found here.
TEST_F(CommandTest, DumpNamesReferencesAsContentDoes) {
  std::string content = " --content '" + (SourceDir() / "content").string() + "'";
  CommandRun tower = RunVarnok("dump prefabs/towers/mage_tower" + content);
  ASSERT_EQ(tower.code, 0) << tower.output;
  // Another asset by its address, a component of this prefab by its path below the root.
  EXPECT_NE(tower.output.find("\"asset\": \"prefabs/projectiles/magic_missile\",\n"), std::string::npos) << tower.output;
  // An empty ref is the root of the prefab itself. The text includes the line break and the
  // indentation, so it also depends on the layout of the dump.
  EXPECT_NE(tower.output.find("\"ref\": \"\",\n            \"type\": \"FilterExpression\""), std::string::npos);
  EXPECT_EQ(tower.output.find("\"id\": {"), std::string::npos);
  EXPECT_NE(tower.output.find("\"position\": [0.0, 0.0, 0.0]"), std::string::npos);

  CommandRun attack = RunVarnok("dump prefabs/towers/mage_tower --only Attack" + content);
  EXPECT_EQ(attack.code, 0) << attack.output;
  // rfind with position 0 can match only at the very start, so this means "begins with": the
  // chosen child is printed as the outermost object.
  EXPECT_EQ(attack.output.rfind("{\n  \"name\": \"Attack\"", 0), 0u) << attack.output;
  CommandRun missing = RunVarnok("dump prefabs/towers/mage_tower --only Atack" + content);
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.output.find("no object at path 'Atack' below 'MageTower'"), std::string::npos) << missing.output;

  CommandRun collapsed = RunVarnok("dump scenes/battle --no-expand" + content);
  CommandRun expanded = RunVarnok("dump scenes/battle" + content);
  ASSERT_EQ(collapsed.code, 0) << collapsed.output;
  EXPECT_NE(collapsed.output.find("\"prefab\": \"prefabs/"), std::string::npos);
  // The collapsed dump must be less than a fifth of the expanded one: 1000 characters against 5000
  // would fail, against 5001 would pass.
  EXPECT_LT(collapsed.output.size() * 5, expanded.output.size());
}

TEST_F(CommandTest, MapJsonListsEachRegionsPolygonsAndMeshes) {
  CommandRun map = RunVarnok("map scenes/map_combined --json --content '" + (SourceDir() / "content").string() + "'");
  ASSERT_EQ(map.code, 0) << map.output;
  nlohmann::json doc = nlohmann::json::parse(map.output);
  EXPECT_EQ(doc["scene"], "scenes/map_combined");
  // The size is asserted first because the lines below index into the array.
  ASSERT_EQ(doc["regions"].size(), 3u);
  const nlohmann::json& meadow = doc["regions"][1];
  EXPECT_EQ(meadow["path"], "Map/Meadow");
  ASSERT_EQ(meadow["meshes"].size(), 2u);
  const nlohmann::json& grass = meadow["meshes"][0];
  EXPECT_EQ(grass["renderer"], "Map/Meadow/grass");
  EXPECT_EQ(grass["name"], "body");
  // Each vertex needs its own texture coordinate, so the two lists must be equally long.
  EXPECT_EQ(grass["vertices"].size(), grass["uvs"].size());
  // The mesh's triangles add up to the combined area.
  double area = 0;
  const nlohmann::json& v = grass["vertices"];
  const nlohmann::json& t = grass["triangles"];
  // The indices lie in one flat list, three to a triangle. Writing i + 2 < size avoids size - 2,
  // which would wrap round to a huge number for an empty list.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    // Two steps: t[k] gives the number of a vertex, and c picks its coordinate, 0 for x and 2 for
    // z.
    auto at = [&](size_t k, int c) { return v[t[k].get<size_t>()][c].get<double>(); };
    // Half the cross product of two edges in the x-z plane, subtracted because the expected
    // winding makes it negative. For (0,0), (0,1), (1,0) as (x,z) it is 0.5 * (0 * 0 - 1 * 1) =
    // -0.5, which adds 0.5. A triangle wound the other way would lower the sum, so flipped faces
    // fail too.
    area -= 0.5 * ((at(i + 1, 0) - at(i, 0)) * (at(i + 2, 2) - at(i, 2)) - (at(i + 1, 2) - at(i, 2)) * (at(i + 2, 0) - at(i, 0)));
  }
  EXPECT_NEAR(area, 362.5, 1e-3);
  EXPECT_TRUE(doc["roads"].empty());
}

}  // namespace
}  // namespace Varnok::Testing
