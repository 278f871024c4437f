/*
 * Takes one scene from engine creation to finished report. Types, engine, seed, content and input
 * come before the scene load, observers after it. Each pass of the loop ticks the engine and tells
 * the observers, and then an observer or the frame hook may end the run; game time that stands
 * still ends it too. Samples taken after the warm-up and after the loop are subtracted to give the
 * steady cost.
 */
#include "app/sim_run.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <memory>
#include <optional>

#include "app/command.h"
#include "app/content_scripts.h"
#include "app/process_figures.h"
#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_recording.h"
#include "scripting/lua_script_loader.h"

namespace Varnok::App {

// The names must match those used in AddRunFigures and RunSimulation. "after warm-up" removes that
// whole section, its step counts included.
bool IsMachineFigure(const std::string& key) {
  return key == "wall seconds" || key == "speed ratio" || key == "peak memory MB" || key == "after warm-up";
}

void AddRunFigures(SimReport& report, const std::string& scene, long long seed, const Engine::Engine& engine,
                   double wall, bool machineFigures) {
  report.Add("scene", scene);
  report.Add("seed", seed);
  report.Add("physics steps", static_cast<long long>(Engine::Time::PhysicsStepCount()));
  report.Add("live objects", static_cast<long long>(engine.SceneObjectCount()));
  report.Add("simulated seconds", Engine::Time::GameTime());
  if (!machineFigures) return;
  report.Add("wall seconds", wall);
  // Game seconds per real second: 60 simulated in 2 gives 30.
  report.Add("speed ratio", wall > 0 ? Engine::Time::GameTime() / wall : 0.0);
  report.Add("peak memory MB", static_cast<double>(PeakResidentBytes()) / (1024.0 * 1024.0));
}

SimReport RunSimulation(const SimOptions& options, const SimHooks& hooks) {
  const double seconds = options.seconds;
  // Written as a negated comparison so that NaN is refused too.
  if (!(seconds > 0.0)) throw UsageError{"--seconds must be positive"};
  if (options.seed < 0) throw UsageError{"--seed must not be negative"};
  if (!(options.warmUp >= 0.0)) throw UsageError{"--warm-up must not be negative"};

  RegisterAllTypes();
  Engine::EngineOptions engineOptions = Engine::EngineOptions::FromSettings();
  // 0.0 selects the physics step. The check that follows also covers a step of zero or less from
  // the settings.
  const double frameDelta = options.frameDelta == 0.0 ? engineOptions.fixedStep : options.frameDelta;
  if (!(frameDelta > 0.0)) throw UsageError{"--frame-delta must be positive"};
  Engine::Engine engine(engineOptions);
  // Seeded before content and scene are loaded, so that random draws made while loading follow the
  // seed as well.
  Engine::Random::Engine().Seed(static_cast<uint64_t>(options.seed));
  auto catalog = OpenContent(options.content);
  // Script components run their scripts as the scene loads: the archive they
  // require modules from must be there first.
  LoadContentScripts(*catalog, options.content, options.command);
  // A file takes precedence over recorded text when both are given.
  if (!options.inputFile.empty()) {
    Engine::Input::SetPlayback(Engine::InputPlayback::Load(options.inputFile));
  } else if (!options.inputRecording.empty()) {
    Engine::Input::SetPlayback(Engine::InputPlayback::Parse(options.inputRecording, "the replay's input"));
  }
  // Removes the playback on every way out, exceptions included, so that it cannot leak into a
  // later run in the same process.
  struct PlaybackEnd {
    ~PlaybackEnd() { Engine::Input::SetPlayback(nullptr); }
  } playbackEnd;

  Engine::SceneManager::LoadSceneNow(options.scene);
  // Declared after the engine and the catalog, so the observers are destroyed before them.
  std::vector<std::unique_ptr<SimObserver>> observers;
  for (auto& make : SimObserverFactory::All()) observers.push_back(make());
  for (auto& o : observers) o->OnSceneLoaded();
  // Comes before the clock starts, so work done in the hook, such as digesting the content, does
  // not count as wall time.
  if (hooks.started) hooks.started(engine);

  auto wallStart = std::chrono::steady_clock::now();
  // Half a frame of slack: float step sums fall a hair short of round numbers.
  double end = Engine::Time::GameTime() + seconds - frameDelta * 0.5;
  // The steady part of the run: pools, lists and caches have grown by then.
  struct Mark {
    double gameTime = 0;
    int64_t steps = 0;
    std::chrono::steady_clock::time_point wall;
    double cpu = 0;
    std::optional<uint64_t> allocations;
  };
  std::optional<Mark> warm;
  // The same slack as for the end: with frames of 0.02 s and a warm-up of 2 s from time 0 the mark
  // falls due at 1.99, so a sum of 1.9999999 after 100 frames still counts.
  const double warmAt = Engine::Time::GameTime() + options.warmUp - frameDelta * 0.5;
  auto mark = [] {
    return Mark{Engine::Time::GameTime(), Engine::Time::PhysicsStepCount(), std::chrono::steady_clock::now(),
                ProcessorSeconds(), HeapAllocationCount()};
  };
  bool finished = false;
  // A scene that stops game time (time scale 0) with nothing left to restart
  // it would run forever headless: a minute of frames without game time (or
  // the run's length, when longer) ends the run.
  const double kStallSeconds = std::max(60.0, seconds);
  double lastGameTime = Engine::Time::GameTime(), stalledSince = Engine::Time::UnscaledTime();
  while (Engine::Time::GameTime() < end && !finished) {
    // Taken once, before the tick, so the coming frame is the first one measured. A warm-up of 0
    // marks the very first frame.
    if (!warm && Engine::Time::GameTime() >= warmAt) {
      warm = mark();
      for (auto& o : observers) o->OnWarmedUp();
    }
    engine.Tick(frameDelta);
    for (auto& o : observers) o->OnFrame();
    for (auto& o : observers) finished = finished || o->Finished();
    // The hook is called even when an observer has just finished the run, so it sees the last
    // frame too.
    if (hooks.frame && hooks.frame()) finished = true;
    // Any progress of game time restarts the stall count, so only an unbroken standstill ends the
    // run.
    if (Engine::Time::GameTime() > lastGameTime) {
      lastGameTime = Engine::Time::GameTime();
      stalledSince = Engine::Time::UnscaledTime();
    } else if (Engine::Time::UnscaledTime() - stalledSince >= kStallSeconds) {
      Engine::Log::Warning(fmt::format("game time stood still for {} s of frames (time scale {}); the run ends here",
                                       kStallSeconds, Engine::Time::TimeScale()));
      // Leaves only the loop: a stalled run is still measured and reported.
      break;
    }
  }
  // Sampled before the report is built, so that reporting is not part of the measured cost.
  const Mark last = mark();
  double wall = std::chrono::duration<double>(last.wall - wallStart).count();

  SimReport report;
  AddRunFigures(report, options.scene, options.seed, engine, wall, options.machineFigures);
  // No section when the run ended before the warm-up or made no step after it; this also keeps the
  // division by steps below from dividing by zero.
  if (warm && last.steps > warm->steps) {
    SimReport& w = report.Section("after warm-up");
    const double simulated = last.gameTime - warm->gameTime;
    const auto steps = static_cast<long long>(last.steps - warm->steps);
    w.Add("from second", warm->gameTime);
    w.Add("physics steps", steps);
    if (options.machineFigures) {
      const double wallWarm = std::chrono::duration<double>(last.wall - warm->wall).count();
      w.Add("wall seconds", wallWarm);
      // Half a real second for 10 simulated ones gives 50 ms.
      w.Add("wall ms per simulated second", simulated > 0 ? wallWarm * 1000.0 / simulated : 0.0);
      const double cpu = last.cpu - warm->cpu;
      w.Add("processor seconds", cpu);
      w.Add("processor ms per simulated second", simulated > 0 ? cpu * 1000.0 / simulated : 0.0);
      // Left out, not shown as 0, when no allocation count is available.
      if (warm->allocations && last.allocations) {
        const auto allocations = static_cast<long long>(*last.allocations - *warm->allocations);
        w.Add("heap allocations", allocations);
        w.Add("heap allocations per step", static_cast<double>(allocations) / static_cast<double>(steps));
      }
    }
  }
  // Called before the observers report, so what the hook adds stands ahead of their sections.
  if (hooks.report) hooks.report(report);
  for (auto& o : observers) o->Report(report);
  return report;
}

}  // namespace Varnok::App
