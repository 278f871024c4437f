// Seed sweeps: one run in parallel jobs equals the merge of its shards.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

// Sweeps of the sample battle over ranges of seeds are run through the varnok command and their
// JSON results compared. One test sets a whole sweep against the merge of its shards, one checks
// that a settings file reaches the battles, and one checks which merges and arguments are refused.
// Results pass between commands as files in the test's temporary directory, so the shards must be
// written before the merge reads them.
class SweepTest : public TestWorld {
 protected:
  void SetUp() override {
    if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
  }
  // The quotes are meant for command lines. Streams that open the same file take TempDir() / name
  // without them.
  std::string Path(const std::string& name) const { return "'" + (TempDir() / name).string() + "'"; }
};

TEST_F(SweepTest, TwentySeedsInFourJobsEqualTheMergeOfTwoShards) {
  const std::string sweep = "sweep scenes/battle --content content --seconds 12 --seeds 1..20";
  CommandRun whole = RunVarnok(sweep + " --jobs 4 --json", "", true);
  ASSERT_EQ(whole.code, 0) << whole.output;
  for (const char* shard : {"1/2", "2/2"}) {
    // shard[0] is the digit before the slash, so "1/2" writes shard1.json. The shards use 2 jobs
    // and the whole sweep 4, so a result that depended on the number of jobs would show below.
    CommandRun part = RunVarnok(sweep + " --jobs 2 --shard " + shard + " --out " + Path(std::string("shard") + shard[0] + ".json"));
    ASSERT_EQ(part.code, 0) << part.output;
  }
  CommandRun merged = RunVarnok("sweep --merge " + Path("shard1.json") + " " + Path("shard2.json") + " --json", "", true);
  ASSERT_EQ(merged.code, 0) << merged.output;
  // The outputs are compared as text, so the order of seeds and the formatting of numbers must
  // agree too.
  EXPECT_EQ(merged.output, whole.output);

  nlohmann::json results = nlohmann::json::parse(whole.output);
  // Asserted first because the next line indexes entry 19, which must be seed 20: the seeds are
  // listed in ascending order.
  ASSERT_EQ(results["seeds"].size(), 20u);
  EXPECT_EQ(results["seeds"][19]["seed"], 20);
  EXPECT_EQ(results["distribution"]["battles"], 20);
  EXPECT_TRUE(results["distribution"].contains("damage by ArrowTower"));
  // The first shard holds seeds 1 to 10.
  std::ifstream in(TempDir() / "shard1.json");
  nlohmann::json first = nlohmann::json::parse(in);
  EXPECT_EQ(first["seeds"].size(), 10u);
  // Shards are contiguous blocks: the tenth entry is seed 10, where dealing out every other seed
  // would put 19 there.
  EXPECT_EQ(first["seeds"][9]["seed"], 10);
}

TEST_F(SweepTest, EachSeedRunsWithTheSweepsSettingsFile) {
  // A settings file that doubles the physics step: the children must read it.
  std::ofstream(TempDir() / "coarse.settings.json") << R"({"engine": {"fixedStep": 0.04}})";
  const std::string sweep = "sweep scenes/battle --content content --seconds 4 --seeds 1..1 --json";
  CommandRun plain = RunVarnok(sweep, "", true);
  CommandRun coarse = RunVarnok("--settings " + Path("coarse.settings.json") + " " + sweep, "", true);
  ASSERT_EQ(plain.code, 0) << plain.output;
  ASSERT_EQ(coarse.code, 0) << coarse.output;
  auto damage = [](const CommandRun& r) { return nlohmann::json::parse(r.output)["seeds"][0]["tower damage"]; };
  // Seed and game time are equal in both runs, so only the step length can make the damage differ.
  // Children that ignored the file would give equal figures.
  EXPECT_NE(damage(plain), damage(coarse)) << coarse.output;
  // The same as one run with those settings.
  CommandRun again = RunVarnok("--settings " + Path("coarse.settings.json") + " " + sweep, "", true);
  EXPECT_EQ(damage(again), damage(coarse));
}

TEST_F(SweepTest, ShardsOfDifferentSweepsAndBadArgumentsAreRefused) {
  ASSERT_EQ(RunVarnok("sweep scenes/battle --content content --seconds 2 --seeds 1..2 --out " + Path("a.json")).code, 0);
  // The seeds do not overlap with those of a.json, so the merge below can be refused only for the
  // different length, 3 s against 2 s.
  ASSERT_EQ(RunVarnok("sweep scenes/battle --content content --seconds 3 --seeds 3..4 --out " + Path("b.json")).code, 0);
  CommandRun mixed = RunVarnok("sweep --merge " + Path("a.json") + " " + Path("b.json"));
  EXPECT_EQ(mixed.code, 1);
  EXPECT_NE(mixed.output.find("b.json is a sweep of scenes/battle (3 s"), std::string::npos) << mixed.output;
  // The same file twice agrees in every setting, so the merge gets as far as finding the repeated
  // seed.
  CommandRun twice = RunVarnok("sweep --merge " + Path("a.json") + " " + Path("a.json"));
  EXPECT_NE(twice.output.find("seed 1 is in more than one shard"), std::string::npos) << twice.output;
  // In turn: a reversed range, a range that is no number, a shard beyond the count, a wrong
  // separator and zero jobs. Bad arguments exit with 2, while the refused merge above exits with
  // 1.
  for (const char* bad : {"--seeds 5..1", "--seeds x", "--shard 3/2", "--shard 1-2", "--jobs 0"}) {
    CommandRun run = RunVarnok(std::string("sweep scenes/battle --content content ") + bad);
    EXPECT_EQ(run.code, 2) << bad << "\n" << run.output;
  }
}

}  // namespace
}  // namespace Varnok::Testing
