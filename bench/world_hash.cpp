// The world hash against the step it follows: scenes/battle of content/
// (towers, projectiles, buffs, melee) played step by step. The same battle
// runs with the hash off and with it taken after every step; the hash costs
// the call itself plus what tracked writes add to the step, and both are
// shown against the step without hashing (target: under 5 %), with the heap
// allocations of the calls (target: 0). Each step is timed alone on a
// monotonic clock whose own cost (an empty interval) is taken out. The
// battle is the same in every run, so each step's time is its quickest over
// several runs: another process's time slice or a cache it cooled does not
// count. A full walk of every behaviour (what the hash would cost without
// tracking) is timed for comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "combat/register_types.h"
#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene/scene_object.h"
#include "presentation/register_types.h"

using namespace Varnok;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// What reading the clock twice costs, to be taken out of each interval.
double ClockCost() {
  double best = 1;
  for (int trial = 0; trial < 5; ++trial) {
    const int n = 20000;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      auto a = Clock::now();
      auto b = Clock::now();
      sum += Seconds(a, b);
    }
    best = std::min(best, sum / n);
  }
  return best;
}

size_t LiveUnits() {
  std::vector<Combat::Unit*> units;
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects())
    root->GetComponentsInChildren<Combat::Unit>(units, false);
  return units.size();
}

constexpr int kWarmSteps = 50;  // every path has run once
constexpr int kSteps = 700;     // the towers fire, both lines fight, units die

struct Run {
  std::vector<double> step;  // seconds, each step
  std::vector<double> hash;  // seconds, each world hash (or full walk in kFullWalk runs)
  uint64_t hashAllocations = 0;
  uint64_t mismatches = 0;  // steps where the tracked hash differed from a full walk
  double units = 0, hashed = 0, plain = 0;
  uint64_t sink = 0;
};

// kVerify: untimed, compares the tracked hash with a full walk at every step
// and counts what is hashed (kept out of the timed runs: the walks between
// steps would cool the caches the next step reads).
enum class Mode { kOff, kTracked, kFullWalk, kVerify };

Run Play(Engine::Engine& engine, Engine::Catalog& catalog, Mode mode, double clockCost) {
  Engine::Catalog::SetCurrent(&catalog);
  Engine::Random::Engine().Seed(7);
  Engine::SceneManager::LoadSceneNow("scenes/battle");
  const double step = engine.Options().fixedStep;
  if (mode == Mode::kTracked || mode == Mode::kVerify) engine.WorldHash();  // tracking from the start, as --hash-every does
  for (int i = 0; i < kWarmSteps; ++i) engine.Tick(step);
  Run r;
  r.step.resize(kSteps);
  r.hash.resize(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    auto t0 = Clock::now();
    engine.Tick(step);
    auto t1 = Clock::now();
    r.step[i] = Seconds(t0, t1) - clockCost;
    if (mode == Mode::kOff) continue;
    Bench::AllocationScope scope;
    auto t2 = Clock::now();
    uint64_t h = mode == Mode::kFullWalk ? engine.WorldHashRecomputed() : engine.WorldHash();
    auto t3 = Clock::now();
    r.hashAllocations += scope.Count();
    r.hash[i] = Seconds(t2, t3) - clockCost;
    r.sink ^= h;
    if (mode == Mode::kVerify) {
      if (h != engine.WorldHashRecomputed()) ++r.mismatches;
      r.units += static_cast<double>(LiveUnits());
      size_t hashed = 0;
      engine.ForEachHashed([&hashed](const Engine::Behaviour&, uint64_t) { ++hashed; });
      r.hashed += static_cast<double>(hashed);
      r.plain += static_cast<double>(engine.PlainHashedCount());
    }
  }
  r.units /= kSteps;
  r.hashed /= kSteps;
  r.plain /= kSteps;
  return r;
}

// The sum over steps of each step's quickest time, per step.
struct Quickest {
  std::vector<double> times = std::vector<double>(kSteps, 1e30);
  void Take(const std::vector<double>& run) {
    for (int i = 0; i < kSteps; ++i) times[i] = std::min(times[i], run[i]);
  }
  double PerStep() const {
    double sum = 0;
    for (double t : times) sum += t;
    return sum / kSteps;
  }
};

}  // namespace

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Engine::RegisterEngineTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
  Engine::Catalog catalog(std::string(VARNOK_SOURCE_DIR) + "/content");
  const double clockCost = ClockCost();

  // Runs alternate so that a slow spell of the machine hits each kind alike.
  constexpr int kTrials = 9;
  Run verify;
  {
    Engine::Engine engine{Engine::EngineOptions{}};
    verify = Play(engine, catalog, Mode::kVerify, clockCost);
  }
  Quickest offStep, trackedStep, trackedHash, fullWalk;
  uint64_t hashAllocations = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    {
      Engine::Engine engine{Engine::EngineOptions{}};
      offStep.Take(Play(engine, catalog, Mode::kOff, clockCost).step);
    }
    {
      Engine::Engine engine{Engine::EngineOptions{}};
      Run r = Play(engine, catalog, Mode::kTracked, clockCost);
      trackedStep.Take(r.step);
      trackedHash.Take(r.hash);
      hashAllocations += r.hashAllocations;
    }
    {
      Engine::Engine engine{Engine::EngineOptions{}};
      fullWalk.Take(Play(engine, catalog, Mode::kFullWalk, clockCost).hash);
    }
  }
  struct {
    double step, hash;
  } off{offStep.PerStep(), 0}, tracked{trackedStep.PerStep(), trackedHash.PerStep()};
  const double fullWalkTime = fullWalk.PerStep();
  const double extra = std::max(0.0, tracked.step - off.step);
  std::printf("scenes/battle, %d steps: %.0f units and %.0f hashed behaviours on average, %.1f of them walked "
              "at each hash (hash %016llx)\n",
              kSteps, verify.units, verify.hashed, verify.plain, static_cast<unsigned long long>(verify.sink));
  std::printf("step without hashing: %.2f us; with tracking: %.2f us (+%.3f us of tracked writes)\n", off.step * 1e6,
              tracked.step * 1e6, extra * 1e6);
  std::printf("world hash call: %.3f us = %.1f ns per unit\n", tracked.hash * 1e6,
              tracked.hash / verify.units * 1e9);
  std::printf("world hash / step: %.2f %% (call and tracked writes; target under 5 %%); heap allocations while "
              "hashing: %llu (target 0)\n",
              (tracked.hash + extra) / off.step * 100, static_cast<unsigned long long>(hashAllocations));
  std::printf("full walk of every behaviour, for comparison: %.2f us = %.1f %% of the step\n", fullWalkTime * 1e6,
              fullWalkTime / off.step * 100);
  std::printf("tracked hash differing from a full walk: %llu of %d steps (must be 0)\n",
              static_cast<unsigned long long>(verify.mismatches), kSteps);
  return verify.mismatches == 0 ? 0 : 1;
}
