// Replays: a recorded battle runs again with the same world hashes; a change
// of content shows as the first differing step and the objects it touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

// A short battle is recorded afresh for each test through the varnok command, then replayed under
// different conditions: unchanged, against edited content, and with a broken line appended. The
// tests judge the replay by its exit code and printed text, so they depend on the exact wording of
// the command's messages. The recording must exist before a test body runs, and a failed assertion
// or a skip in SetUp keeps the body from running.
class ReplayTest : public TestWorld {
 protected:
  void SetUp() override {
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
    replay_ = (TempDir() / "battle.replay").string();
    CommandRun record = RunVarnok("sim scenes/battle --content content --seed 7 --seconds 12 --hash-every 5 --record '" +
                                  replay_ + "'");
    ASSERT_EQ(record.code, 0) << record.output;
  }
  // Plain path without quotes: the file streams use it as it is, and the command lines add the
  // quotes themselves.
  std::string replay_;
};

TEST_F(ReplayTest, ARecordedBattleRunsAgainWithTheSameHashes) {
  // The recording holds the hashes `--hash-every` prints.
  CommandRun sim = RunVarnok("sim scenes/battle --content content --seed 7 --seconds 12 --hash-every 5");
  std::ifstream in(replay_);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(sim.output, m, std::regex("step 300 hash ([0-9a-f]{16})"))) << sim.output;
  // This is a plain text search, so the recording must write the entry in just this key order and
  // without spaces.
  EXPECT_NE(text.find("{\"step\":300,\"hash\":\"" + m[1].str() + "\"}"), std::string::npos);

  CommandRun replay = RunVarnok("replay '" + replay_ + "' --content content");
  EXPECT_EQ(replay.code, 0) << replay.output;
  // 12 s at 0.02 s a step is 600 steps, and a hash every 5 steps makes 120.
  EXPECT_NE(replay.output.find("verified: 120 world hashes over 600 physics steps match the recording"), std::string::npos)
      << replay.output;
  EXPECT_EQ(replay.output.find("note:"), std::string::npos) << replay.output;
}

TEST_F(ReplayTest, OneChangedContentValueNamesTheFirstDifferingStepAndObject) {
  // The knights' damage goes up a little: the recording's content no longer
  // matches, and the first hash after the change already differs.
  fs::path content = TempDir() / "content";
  // The edit goes into a copy, so the source content stays as it was for other tests.
  fs::copy(SourceDir() / "content", content, fs::copy_options::recursive);
  fs::path knight = content / "prefabs" / "units" / "knight.prefab.json";
  std::ifstream in(knight);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // The line break after the 9 is part of the pattern, so a value such as 90 cannot match. If the
  // prefab's layout or value changes, the assertion below stops the test before the replacement.
  const std::string damage = "\"normalDamage\": {\n        \"baseValue\": 9\n";
  ASSERT_NE(text.find(damage), std::string::npos);
  text.replace(text.find(damage), damage.size(), "\"normalDamage\": {\n        \"baseValue\": 9.5\n");
  // The temporary stream is closed at the end of this statement, so the new text is on disk before
  // the replay starts.
  std::ofstream(knight) << text;

  CommandRun replay = RunVarnok("replay '" + replay_ + "' --content '" + content.string() + "'");
  EXPECT_EQ(replay.code, 1) << replay.output;
  EXPECT_NE(replay.output.find("note: the content differs from the recording's"), std::string::npos) << replay.output;
  // Hashes are taken every 5 steps, so step 5 is the first that can differ: 5 * 0.02 s = 0.100 s.
  EXPECT_NE(replay.output.find("differs: the first differing world hash is at step 5 (game time 0.100 s)"),
            std::string::npos)
      << replay.output;
  // The object's number is matched loosely, but the count of 1 is exact: at step 50 the changed
  // damage may have touched the knight alone.
  EXPECT_TRUE(std::regex_search(replay.output, std::regex(R"(objects that differ at step 50: 1\n  FlankGuard/Knight \(object \d+\) RegularUnit: state differs\n)")))
      << replay.output;
}

TEST_F(ReplayTest, AMalformedReplayIsRefusedNamingFileAndLine) {
  std::ofstream(replay_, std::ios::app) << "{\"step\": 5, \"hash\": \"not hex\"}\n";
  CommandRun replay = RunVarnok("replay '" + replay_ + "' --content content");
  EXPECT_EQ(replay.code, 1);
  EXPECT_NE(replay.output.find("battle.replay:"), std::string::npos) << replay.output;
  EXPECT_NE(replay.output.find("a hash is 16 hexadecimal digits"), std::string::npos) << replay.output;
}

}  // namespace
}  // namespace Varnok::Testing
