#pragma once
// What a seed sweep keeps of each battle, and the distribution it prints.
// A sweep's (or shard's) results are JSON (docs/determinism.md); merging shards
// concatenates their seeds, so a merged sweep equals one run of all seeds.
#include <map>
#include <string>
#include <vector>

namespace Varnok::App {

struct SeedOutcome {
  long long seed = 0;
  std::string outcome;  // "won", "lost", or "undecided" (the time ran out)
  double livesLeft = 0;
  double gold = 0;
  double duration = 0;                       // simulated seconds
  std::map<std::string, double> towerDamage;  // damage dealt, by tower template
  std::string error;                          // not empty: the run failed
};

struct SweepResults {
  std::string scene;
  std::string content;  // digest of the content directory
  double seconds = 0;
  std::vector<SeedOutcome> seeds;  // by seed

  // The outcome of one `varnok sim --json` summary.
  static SeedOutcome FromSummary(long long seed, const std::string& summaryJson);
  std::string Json() const;
  // Throws ContentError naming the source for anything malformed.
  static SweepResults Parse(const std::string& json, const std::string& source);
  // Shards of one sweep (same scene, content and length; no seed twice).
  // Throws ContentError naming what does not fit.
  static SweepResults Merge(const std::vector<std::pair<std::string, SweepResults>>& shards);

  // The distribution: win rate with its 95 % interval, then mean, spread and
  // quantiles of lives left, gold, duration and each tower's damage.
  std::string Table() const;
  std::string DistributionJson() const;
};

// The seeds of "1..1000" or "7" or "1,5,9"; throws UsageError when malformed.
std::vector<long long> ParseSeeds(const std::string& text);
// Slice i (1-based) of n of the seeds, contiguous; throws UsageError for a bad "i/n".
std::vector<long long> Shard(const std::vector<long long>& seeds, const std::string& shard);

}  // namespace Varnok::App
