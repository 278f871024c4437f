// varnok sim SCENE: load a scene, run it headless at full speed, print a summary.
#include <cstdio>
#include <fmt/format.h>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/battle_trace.h"
#include "app/command.h"
#include "app/replay_file.h"
#include "app/sim_run.h"
#include "app/strict_run.h"
#include "app/world_hash_log.h"
#include "engine/core/contained_failures.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "scripting/level_result.h"

namespace Varnok::App {
namespace {

// The summary as JSON without the figures of the machine: what two runs of
// the same battle agree on.
std::string BattleFigures(const SimReport& report) {
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(report.Json());
  // erase returns the iterator after the removed entry, so the loop advances either way. Only
  // top-level keys are tested: a section is dropped whole or kept whole.
  for (auto it = j.begin(); it != j.end();) it = IsMachineFigure(it.key()) ? j.erase(it) : std::next(it);
  return j.dump();
}

constexpr long long kRecordHashEvery = 10;
// With the default of 10 steps per hash point this gives a snapshot every 100 physics steps; with
// --hash-every 5, every 50.
constexpr long long kRecordSnapshotEvery = 10;  // hash points

// Sets up three hooks that share this function's locals by reference, lets RunSimulation call
// them, then closes the replay and prints the report. The locals must therefore outlive that call.
int RunSim(const Args& args) {
  SimOptions options;
  options.scene = args.Get("SCENE");
  options.content = args.Get("--content", "content");
  options.seconds = args.GetDouble("--seconds", 60.0);
  options.seed = args.GetInt("--seed", 1);
  options.frameDelta = args.GetDouble("--frame-delta", 0.0);
  // 0.0 stands for "use the physics step" in the options, so an explicit 0 has to be refused here
  // or it would pass for the default. The negated comparison refuses NaN as well.
  if (args.Has("--frame-delta") && !(options.frameDelta > 0.0)) throw UsageError{"--frame-delta must be positive"};
  options.warmUp = args.GetDouble("--warm-up", 2.0);
  options.inputFile = args.Get("--input");
  const bool json = args.GetFlag("--json");
  options.machineFigures = !args.GetFlag("--no-timing");
  const std::string recordPath = args.Get("--record");
  long long hashEvery = args.GetInt("--hash-every", 0);
  if (hashEvery < 0) throw UsageError{"--hash-every must not be negative"};
  Engine::Log::SetConsole(true, args.GetFlag("--verbose") ? Engine::LogLevel::Debug : Engine::LogLevel::Warning);
  Engine::ContainedFailures::SetEcho(args.GetFlag("--verbose"));

  const std::string tracePath = args.Get("--trace");
  const std::string traceUnit = args.Get("--trace-unit");
  if (!traceUnit.empty() && tracePath.empty()) throw UsageError{"--trace-unit narrows a trace: give --trace FILE too"};

  std::unique_ptr<BattleTrace> trace;
  long long wavesTraced = 0;
  std::unique_ptr<ReplayWriter> replay;
  std::vector<std::pair<long long, uint64_t>> hashes;
  std::unique_ptr<WorldHashLog> hashLog;
  SimHooks hooks;
  // Called once the scene is loaded and before the first frame, so the trace can begin with the
  // units already there and the hash log with the running engine.
  hooks.started = [&](Engine::Engine& engine) {
    if (!tracePath.empty()) {
      trace = std::make_unique<BattleTrace>(tracePath, traceUnit);
      trace->SpawnLoadedScenes();
    }
    // Taken before hashEvery is overwritten below: --record alone turns hashing on, at every 10
    // steps, but must not print the hashes.
    const bool print = hashEvery > 0;
    if (!recordPath.empty()) {
      ReplayHeader h;
      h.version = VARNOK_VERSION;
      h.build = BuildDigest();
      h.scene = options.scene;
      h.contentDigest = ContentDigest(options.content);
      h.seed = options.seed;
      h.fixedStep = engine.Options().fixedStep;
      // The same choice as RunSimulation makes, written out as a number so that the record holds
      // the real frame length and not the 0 that stands for the default.
      h.frameDelta = options.frameDelta == 0.0 ? h.fixedStep : options.frameDelta;
      h.seconds = options.seconds;
      h.hashEvery = hashEvery > 0 ? hashEvery : kRecordHashEvery;
      h.snapshotEvery = kRecordSnapshotEvery;
      h.settings = args.settingOverrides;
      // The text itself is stored, so a replay does not need the input file; RunSimulation can
      // take it back through inputRecording.
      if (!options.inputFile.empty()) h.input = ReadTextFile(options.inputFile);
      replay = std::make_unique<ReplayWriter>(recordPath, h);
      hashEvery = h.hashEvery;
    }
    if (hashEvery == 0) return;
    // The snapshot callback uses replay without a check and relies on the interval being 0 when
    // nothing is recorded. print is captured by value because it is a local of this hook, which
    // has returned by the time hashes arrive.
    hashLog = std::make_unique<WorldHashLog>(
        engine, hashEvery, replay ? kRecordSnapshotEvery : 0,
        [&, print](long long step, uint64_t hash) {
          if (replay) replay->Hash(step, hash);
          if (!print) return;
          if (json) {
            // Held back for the "hashes" section, since lines printed during the run would break
            // up the single JSON object on stdout.
            hashes.emplace_back(step, hash);
          } else {
            std::printf("step %lld hash %016llx\n", step, static_cast<unsigned long long>(hash));
          }
        },
        [&](long long step, const Engine::Engine& e) { replay->Snapshot(step, e); });
  };
  if (!tracePath.empty()) {
    // Waves are the level script's: their starts show in what it reports.
    hooks.frame = [&] {
      // Catches up when the count rises by more than one between frames: from 1 to 3 it reports
      // waves 2 and 3. The trace exists here because the started hook made it under the same
      // condition.
      if (auto level = Lua::ReadLevelResult())
        while (wavesTraced < level->waves) trace->WaveStarted(++wavesTraced);
      // Tracing only watches; it never ends the run.
      return false;
    };
  }
  StrictRun strict;
  const bool strictRun = args.GetFlag("--strict");
  // Runs while the engine still exists, which is local to RunSimulation. The strict check
  // therefore looks at the run here, and the hash log, which was given the engine, is released
  // here and not after the call.
  hooks.report = [&](SimReport& report) {
    if (strictRun) strict.Inspect();
    hashLog.reset();
    trace.reset();
    // Filled only for --json with a positive --hash-every; otherwise the section is left out.
    if (hashes.empty()) return;
    SimReport& section = report.Section("hashes");
    for (auto [step, hash] : hashes) section.Add(std::to_string(step), fmt::format("{:016x}", hash));
  };
  SimReport report = RunSimulation(options, hooks);
  if (replay) {
    // The hash log is gone by now, so no hash can follow the end line. "physics steps" must stay a
    // whole number in the report, as GetInt skips entries of other types.
    replay->End(report.GetInt("physics steps"), BattleFigures(report));
    replay.reset();
  }
  if (json) {
    std::printf("%s\n", report.Json().c_str());
  } else {
    std::printf("%s", report.Text().c_str());
  }
  std::fflush(stdout);
  // Without --strict a run that gets this far exits with 0, whatever failures the report counts.
  return strictRun ? strict.Verdict("sim") : 0;
}

// The defaults shown here are written again as fallbacks in RunSim (60 seconds, seed 1, warm-up 2,
// hash every 0); change both together.
Command sim{{"sim",
             "Run a scene headless at full speed and print a summary",
             {Positional("SCENE", "scene address in the content directory, or a scene file"),
              Option("--content", "content directory", "content"),
              Option("--seconds", "simulated seconds to run at most (a battle that is decided ends sooner)", "60"),
              Option("--seed", "seed of the engine's random generator", "1"),
              Option("--frame-delta", "seconds of one frame (default: the physics step)"),
              Option("--hash-every", "print the world hash after every N-th physics step (0: never)", "0"),
              Option("--record", "write a replay of the run to FILE (hashes every --hash-every steps, 10 by default); "
                                 "check it with 'varnok replay FILE'"),
              Option("--input", "replay an input recording into the run"),
              Option("--trace", "write the battle's events to FILE as JSON lines (spawn, cast, hit, miss, dodge, "
                                "buff on/off, death, revival, projectile launch/land, wave start)"),
              Option("--trace-unit", "trace only the events of units with this name"),
              Option("--warm-up",
                     "game seconds before the steady part of the run, whose cost is reported apart (heap allocations "
                     "too, when run with LD_PRELOAD=libvarnok_heapcount.so from the benchmarks)",
                     "2"),
              Flag("--json", "print the summary as one JSON object"),
              Flag("--no-timing", "leave out the figures of the machine (wall and processor time, speed ratio, peak "
                                  "memory, heap counts): two runs of a seed then print the same bytes"),
              Flag("--strict", "exit 1 after any contained failure (script error, caught exception, error-log line), "
                               "or when a scripted level never publishes its result"),
              Flag("--verbose", "print debug and info log lines, and each contained failure, too")},
             RunSim}};

}  // namespace
}  // namespace Varnok::App
