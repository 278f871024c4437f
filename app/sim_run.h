#pragma once
// One headless run of a scene: what `varnok sim`, `varnok replay` and the
// sweep's workers share. The engine is made, seeded and given the content,
// the scene loads, frames of a fixed delta run until the time is up or an
// observer says the battle is over, and every observer adds its section.
#include <functional>
#include <string>
#include <vector>

#include "app/sim_report.h"

namespace Varnok::Engine {
class Engine;
}

namespace Varnok::App {

struct SimOptions {
  std::string scene;
  std::string content = "content";
  double seconds = 60.0;
  long long seed = 1;
  double frameDelta = 0.0;  // 0: the physics step
  double warmUp = 2.0;
  std::string inputFile;  // an input recording replayed into the run; empty: none
  std::string inputRecording;  // the same, as text (replays carry it inside)
  std::string command = "sim";  // which command runs it, for what it says
  // Wall and processor time, speed, memory and heap counts; without them two
  // runs of a seed print the same bytes.
  bool machineFigures = true;
};

// Hooks of a run; each may be empty.
struct SimHooks {
  // After the scene loaded, before the first frame (systems join the engine here).
  std::function<void(Engine::Engine&)> started;
  // After every frame; returning true ends the run.
  std::function<bool()> frame;
  // Before the observers report.
  std::function<void(SimReport&)> report;
};

// Runs the scene and returns the summary. Throws UsageError for bad options
// and ContentError for bad content.
SimReport RunSimulation(const SimOptions& options, const SimHooks& hooks = {});

// The summary's figures of the machine (wall clock, memory), which differ
// from run to run even when the battle is the same.
bool IsMachineFigure(const std::string& key);

// The figures every run reports first: scene, seed, physics steps, live
// objects, simulated seconds, and (with machineFigures) wall seconds, speed
// ratio and peak memory.
void AddRunFigures(SimReport& report, const std::string& scene, long long seed, const Engine::Engine& engine,
                   double wallSeconds, bool machineFigures = true);

}  // namespace Varnok::App
