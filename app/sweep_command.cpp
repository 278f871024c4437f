// varnok sweep SCENE --seeds 1..1000 --jobs N: runs one battle per seed in
// parallel child processes and prints the distribution of the outcome;
// --shard i/n runs one slice of the seeds, and `varnok sweep --merge FILE...`
// combines the slices' results (docs/determinism.md).
#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "app/child_processes.h"
#include "app/command.h"
#include "app/replay_file.h"
#include "app/sweep_results.h"

namespace Varnok::App {
namespace {

// "[#####.....] 120/200 seeds, 3.2 s" on stderr, redrawn in place.
class ProgressBar {
 public:
  // A total of zero hides the bar, which also keeps Update from dividing by zero. Output sent to a
  // file or pipe gets no redraws.
  explicit ProgressBar(size_t total) : total_(total), shown_(total > 0 && isatty(STDERR_FILENO)) {}
  void Update(size_t done) {
    if (!shown_) return;
    constexpr size_t kWidth = 40;
    // Whole-number division: 120 of 200 fills 24 of the 40 places. done must not exceed the total,
    // or the count of dots would wrap around.
    const size_t filled = done * kWidth / total_;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "\r[%s%s] %zu/%zu seeds, %.1f s", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total_, seconds);
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  size_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The file gets JSON whether or not --json is given, and is written first, so a failed write
// throws before anything reaches standard output.
void Print(const SweepResults& results, const Args& args) {
  const std::string out = args.Get("--out");
  if (!out.empty()) {
    std::ofstream file(out, std::ios::trunc);
    file << results.Json() << '\n';
    // Flushing brings out errors still held in the buffer; a file that could not be opened fails
    // here too.
    if (!file.flush()) throw std::runtime_error("cannot write '" + out + "'");
  }
  if (args.GetFlag("--json")) {
    std::printf("%s\n", results.Json().c_str());
  } else {
    std::printf("%s", results.Table().c_str());
  }
}

int Merge(const Args& args) {
  std::vector<std::pair<std::string, SweepResults>> shards;
  for (const std::string& file : args.GetList("INPUT")) shards.emplace_back(file, SweepResults::Parse(ReadTextFile(file), file));
  if (shards.empty()) throw UsageError{"--merge needs the result files of the shards"};
  Print(SweepResults::Merge(shards), args);
  return 0;
}

int RunSweep(const Args& args) {
  if (args.GetFlag("--merge")) return Merge(args);
  std::vector<std::string> inputs = args.GetList("INPUT");
  if (inputs.size() != 1) throw UsageError{"give one scene to sweep (or --merge and the result files)"};
  std::vector<long long> seeds = ParseSeeds(args.Get("--seeds", "1..100"));
  // ParseSeeds has sorted the seeds and dropped duplicates, so shards started with the same
  // --seeds cut the same list into separate slices.
  if (args.Has("--shard")) seeds = Shard(seeds, args.Get("--shard"));
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
  const long long jobs = args.GetInt("--jobs", static_cast<long long>(std::max(1u, std::thread::hardware_concurrency())));
  if (jobs < 1) throw UsageError{"--jobs must be at least 1"};
  const double seconds = args.GetDouble("--seconds", 600.0);
  // Written as a negation so that NaN is refused as well.
  if (!(seconds > 0.0)) throw UsageError{"--seconds must be positive"};
  const std::string content = args.Get("--content", "content");

  SweepResults results;
  results.scene = inputs.front();
  // Stored with the results so that Merge can refuse shards run on different content.
  results.content = ContentDigest(content);
  results.seconds = seconds;
  std::vector<std::vector<std::string>> commands;
  for (long long seed : seeds) {
    std::vector<std::string> c;
    // The children read the same settings as this run.
    if (!args.settingsFile.empty()) {
      c.push_back("--settings");
      c.push_back(args.settingsFile);
    }
    for (const std::string& s : args.settingOverrides) {
      c.push_back("--set");
      c.push_back(s);
    }
    for (std::string a : {"sim", results.scene.c_str(), "--content", content.c_str(), "--json"}) c.push_back(std::move(a));
    c.push_back("--seed");
    c.push_back(std::to_string(seed));
    c.push_back("--seconds");
    // Prints the shortest text that reads back as the same double, where std::to_string would
    // round to six decimals.
    c.push_back(fmt::format("{}", seconds));
    commands.push_back(std::move(c));
  }
  // Sized before the children start: commands and seeds share their indices, so each result goes
  // to its own place whatever order the battles finish in.
  results.seeds.resize(seeds.size());
  ProgressBar progress(seeds.size());
  size_t finished = 0;
  RunChildren(commands, static_cast<int>(jobs), [&](const ChildResult& r) {
    SeedOutcome o = SweepResults::FromSummary(seeds[r.index], r.output);
    // Set after the summary is read, so a bad exit code replaces the summary's own error and fails
    // a seed even if its summary was readable.
    if (r.exitCode != 0) o.error = fmt::format("varnok sim ended with exit code {}", r.exitCode);
    results.seeds[r.index] = std::move(o);
    progress.Update(++finished);
  });
  Print(results, args);
  // One failed seed makes the exit code 1, but the results have been printed and saved by then.
  for (const SeedOutcome& s : results.seeds)
    if (!s.error.empty()) return 1;
  return 0;
}

Command sweep{{"sweep",
               "Run a scene once per seed in parallel processes and print the distribution of the outcome",
               {Positionals("INPUT", "the scene to sweep; with --merge, the result files of the shards"),
                Option("--seeds", "seeds to run: a range 1..1000, a list 1,5,9, or both", "1..100"),
                Option("--jobs", "battles run at once (default: the number of cores)"),
                Option("--shard", "run only slice i of n of the seeds (i/n, from 1/n to n/n)"),
                Option("--seconds", "simulated seconds to run each battle at most", "600"),
                Option("--content", "content directory", "content"),
                Option("--out", "also write the results as JSON to FILE (what --merge reads)"),
                Flag("--merge", "combine the result files of shards instead of running battles"),
                Flag("--json", "print the results as JSON instead of a table")},
               RunSweep}};

}  // namespace
}  // namespace Varnok::App
