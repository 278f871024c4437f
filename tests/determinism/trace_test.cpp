// The trace of a small pinned battle: one arrow tower against one orc.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

// The lines without instance ids (they move whenever content adds objects).
std::vector<std::string> ReadTrace(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // The ordered type keeps the keys as the file has them; the plain json type would sort them,
    // and the literal lines in the tests would no longer match.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    // Erasing a key that is absent does nothing, so one loop serves all kinds of event.
    for (const char* id : {"unitId", "sourceId", "targetId"}) j.erase(id);
    lines.push_back(j.dump());
  }
  return lines;
}

// Each test gets its own copy of the content with a duel scene added, and Sim writes the trace to
// one fixed file in the temporary directory. Read that file after the run whose events are wanted.
class TraceTest : public TestWorld {
 protected:
  void SetUp() override {
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
    content_ = TempDir() / "content";
    fs::copy(SourceDir() / "content", content_, fs::copy_options::recursive);
    // The orc starts at x 6 and walks towards x -12, which takes it past the tower at x 0, z 3.
    // The stream closes at the end of the statement, so the scene is complete before Sim loads it.
    std::ofstream(content_ / "scenes" / "duel.scene.json") << R"({"objects": [
      {"prefab": "prefabs/towers/arrow_tower", "name": "ArrowTower", "transform": {"position": [0, 0, 3]}},
      {"prefab": "prefabs/units/enemy", "name": "Orc", "transform": {"position": [6, 0, 0]},
       "components": [{"type": "Mover", "wayPoints": [[-12, 0]], "nextWayPoint": 0}]}]})";
  }
  // The extra text is appended straight after a closing quote, so it must be empty or begin with a
  // space.
  CommandRun Sim(const std::string& extra) {
    return RunVarnok("sim scenes/duel --seed 7 --content '" + content_.string() + "' --trace '" +
                     (TempDir() / "trace.jsonl").string() + "'" + extra);
  }
  fs::path content_;
};

TEST_F(TraceTest, ATowerShootsAnOrcDead) {
  CommandRun run = Sim("");
  ASSERT_EQ(run.code, 0) << run.output;
  std::vector<std::string> trace = ReadTrace(TempDir() / "trace.jsonl");
  // The arrow flies from step 1 to step 25, and in those 25 steps of 0.02 s the orc has walked
  // from 6 to about 5.4. A change to the tower's, arrow's or orc's figures can move these lines.
  const std::vector<std::string> opening = {
      R"({"t":0.0,"step":0,"event":"spawn","unit":"ArrowTower","team":"ALLY","x":0,"z":3})",
      R"({"t":0.0,"step":0,"event":"spawn","unit":"Orc","team":"ENEMY","x":6,"z":0})",
      R"({"t":0.02,"step":1,"event":"cast","unit":"ArrowTower","spell":"Attack"})",
      R"({"t":0.02,"step":1,"event":"launch","projectile":"Arrow","source":"ArrowTower","target":"Orc"})",
      R"({"t":0.5,"step":25,"event":"land","projectile":"Arrow","source":"ArrowTower","target":"Orc","x":5.399996,"z":0})",
      R"({"t":0.5,"step":25,"event":"hit","unit":"Orc","source":"ArrowTower","amount":9,"kind":"physical"})",
  };
  // Guards the range of six lines taken below, which must stay equal to the size of the opening
  // list.
  ASSERT_GE(trace.size(), opening.size());
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 6), opening);
  // Ten arrows of 9 take the orc's 90 life; the battle ends with its death.
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.find("\"hit\"") != std::string::npos; }), 10);
  // Step 332 * 0.02 s = 6.64 s, the same figure the summary gives as the life time of the
  // surviving tower.
  EXPECT_EQ(trace.back(), R"({"t":6.64,"step":332,"event":"death","unit":"Orc"})");
  // The summary's figures for the tower's template agree.
  EXPECT_NE(run.output.find("  ArrowTower:\n    tag: Tower\n    count: 1\n    average life time: 6.640\n    damage dealt: 90.000\n"
                            "    damage taken: 0.000\n    kills: 1\n"),
            std::string::npos)
      << run.output;
}

TEST_F(TraceTest, ANarrowedTraceKeepsOnlyThatUnitsEvents) {
  // One second is 50 steps, enough for the first arrow to be launched at step 1 and to hit at step
  // 25.
  ASSERT_EQ(Sim(" --trace-unit ArrowTower --seconds 1").code, 0);
  std::vector<std::string> trace = ReadTrace(TempDir() / "trace.jsonl");
  // With an empty trace both loops below would pass without checking a line.
  ASSERT_FALSE(trace.empty());
  // The tower may appear in any role, so a hit on the orc stays in the trace when its source is
  // the tower.
  for (const std::string& line : trace) EXPECT_NE(line.find("ArrowTower"), std::string::npos) << line;
  // The orc's own spawn is not the tower's business.
  for (const std::string& line : trace) EXPECT_EQ(line.find(R"("event":"spawn","unit":"Orc")"), std::string::npos);
}

}  // namespace
}  // namespace Varnok::Testing
