// varnok replay FILE: runs a recorded battle again and checks it step by step
// against the recorded world hashes. Reports the first step whose hash
// differs and the objects that differ; says so when the replay was recorded
// by another build or with other content.
#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "app/command.h"
#include "app/replay_file.h"
#include "app/runtime.h"
#include "app/sim_run.h"
#include "app/world_hash_log.h"
#include "engine/core/contained_failures.h"
#include "engine/core/log.h"
#include "engine/engine.h"

namespace Varnok::App {
namespace {

// The behaviours of two snapshots that differ, matched by object id, type
// and the how-manieth of that type on the object.
std::vector<std::string> DifferingObjects(const WorldSnapshot& recorded, const WorldSnapshot& now) {
  using Key = std::tuple<int32_t, std::string, int>;
  auto index = [](const WorldSnapshot& s) {
    std::map<Key, const ObjectDigest*> byKey;
    std::map<std::pair<int32_t, std::string>, int> seen;
    for (const ObjectDigest& o : s.objects) byKey[{o.objectId, o.type, seen[{o.objectId, o.type}]++}] = &o;
    return byKey;
  };
  auto a = index(recorded), b = index(now);
  std::vector<std::string> out;
  auto name = [](const ObjectDigest& o) { return fmt::format("{} (object {}) {}", o.object, o.objectId, o.type); };
  for (const auto& [key, o] : a) {
    auto it = b.find(key);
    if (it == b.end()) {
      out.push_back(name(*o) + ": recorded, now missing");
    } else if (it->second->hash != o->hash) {
      out.push_back(name(*o) + ": state differs");
    }
  }
  for (const auto& [key, o] : b)
    if (!a.count(key)) out.push_back(name(*o) + ": new, not recorded");
  return out;
}

int RunReplay(const Args& args) {
  Engine::Log::SetConsole(true, args.GetFlag("--verbose") ? Engine::LogLevel::Debug : Engine::LogLevel::Warning);
  Engine::ContainedFailures::SetEcho(args.GetFlag("--verbose"));
  const std::string file = args.Get("FILE");
  const Replay replay = Replay::Load(file);
  const ReplayHeader& h = replay.header;

  // The recorded settings go over this run's own.
  for (const std::string& s : h.settings) LoadRuntimeSettings("", {s});
  SimOptions options;
  options.scene = h.scene;
  options.content = args.Get("--content", "content");
  options.seconds = h.seconds;
  options.seed = h.seed;
  options.frameDelta = h.frameDelta;
  options.inputRecording = h.input;
  options.command = "replay";

  std::vector<std::string> notes;
  if (h.version != VARNOK_VERSION)
    notes.push_back(fmt::format("recorded by varnok {}, this is {}", h.version, VARNOK_VERSION));
  if (h.build != BuildDigest()) notes.push_back("recorded by another build of varnok (build " + h.build.substr(0, 12) + ")");
  const std::string content = ContentDigest(options.content);
  if (h.contentDigest != content)
    notes.push_back(fmt::format("the content differs from the recording's (content {} here, {} recorded)",
                                content.substr(0, 12), h.contentDigest.substr(0, 12)));

  size_t next = 0;  // the next recorded hash to check
  std::optional<long long> firstDiffering;
  std::optional<WorldSnapshot> compared;  // the recorded snapshot the run was compared with
  std::vector<std::string> differing;
  bool stop = false;
  double fixedStep = 0;
  std::unique_ptr<WorldHashLog> log;
  SimHooks hooks;
  hooks.started = [&](Engine::Engine& engine) {
    fixedStep = engine.Options().fixedStep;
    if (fixedStep != h.fixedStep)
      notes.push_back(fmt::format("recorded with a physics step of {} s, this run's is {} s", h.fixedStep, fixedStep));
    log = std::make_unique<WorldHashLog>(engine, h.hashEvery, 0, [&, &engine = engine](long long step, uint64_t hash) {
      while (next < replay.hashes.size() && replay.hashes[next].first < step) ++next;
      if (!firstDiffering && next < replay.hashes.size() && replay.hashes[next].first == step &&
          replay.hashes[next].second != hash)
        firstDiffering = step;
      if (!firstDiffering || compared) return;
      // Compare each object at the first snapshot the recording has from the divergence on.
      for (const WorldSnapshot& s : replay.snapshots) {
        if (s.step < step) continue;
        if (s.step == step) {
          compared = s;
          differing = DifferingObjects(s, TakeSnapshot(engine));
          stop = true;
        }
        return;
      }
      stop = true;  // no snapshot left to compare with
    });
  };
  hooks.frame = [&] { return stop; };
  hooks.report = [&](SimReport&) { log.reset(); };
  SimReport report = RunSimulation(options, hooks);
  const long long steps = report.GetInt("physics steps");

  for (const std::string& n : notes) std::printf("note: %s\n", n.c_str());
  if (!firstDiffering && replay.endStep >= 0 && steps != replay.endStep) firstDiffering = std::min(steps, replay.endStep);
  if (!firstDiffering) {
    std::printf("verified: %zu world hashes over %lld physics steps match the recording\n", replay.hashes.size(), steps);
    return 0;
  }
  std::printf("differs: the first differing world hash is at step %lld (game time %.3f s)\n", *firstDiffering,
              static_cast<double>(*firstDiffering) * h.fixedStep);
  if (compared) {
    std::printf("objects that differ at step %lld: %zu\n", compared->step, differing.size());
    const size_t shown = std::min<size_t>(differing.size(), 40);
    for (size_t i = 0; i < shown; ++i) std::printf("  %s\n", differing[i].c_str());
    if (shown < differing.size()) std::printf("  ... and %zu more\n", differing.size() - shown);
  } else if (replay.endStep >= 0 && steps != replay.endStep) {
    std::printf("the run took %lld physics steps, the recording %lld\n", steps, replay.endStep);
  }
  return 1;
}

Command replay{{"replay",
                "Run a recorded battle again and check it against the recorded world hashes",
                {Positional("FILE", "a replay written by 'varnok sim --record FILE'"),
                 Option("--content", "content directory", "content"),
                 Flag("--verbose", "print debug and info log lines, and each contained failure, too")},
                RunReplay}};

}  // namespace
}  // namespace Varnok::App
