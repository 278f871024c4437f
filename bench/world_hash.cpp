// The world hash against the step it follows: scenes/battle of content/
// (towers, projectiles, buffs, melee) played step by step, each step timed
// alone and then the world hash of the state it left. Prints the hash's cost
// per unit and per hashed behaviour, its share of the step (target: under
// 5 %), and its heap allocations (target: 0).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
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

using Bench::ThreadCpuSeconds;

size_t LiveUnits() {
  std::vector<Combat::Unit*> units;
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects())
    root->GetComponentsInChildren<Combat::Unit>(units, false);
  return units.size();
}

}  // namespace

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Engine::RegisterEngineTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
  Engine::Engine engine{Engine::EngineOptions{}};
  Engine::Catalog catalog(std::string(VARNOK_SOURCE_DIR) + "/content");
  Engine::Catalog::SetCurrent(&catalog);
  Engine::Random::Engine().Seed(7);
  Engine::SceneManager::LoadSceneNow("scenes/battle");
  const double step = engine.Options().fixedStep;
  for (int i = 0; i < 50; ++i) engine.Tick(step);  // every path has run once

  // Steps 50 to 750: the towers fire, both lines fight, units die.
  const int kSteps = 700;
  double stepTime = 0, hashTime = 0, unitSteps = 0, hashedSteps = 0;
  uint64_t hashAllocations = 0, sink = 0;
  for (int i = 0; i < kSteps; ++i) {
    double t0 = ThreadCpuSeconds();
    engine.Tick(step);
    double t1 = ThreadCpuSeconds();
    Bench::AllocationScope scope;
    sink ^= engine.WorldHash();
    double t2 = ThreadCpuSeconds();
    hashAllocations += scope.Count();
    stepTime += t1 - t0;
    hashTime += t2 - t1;
    unitSteps += static_cast<double>(LiveUnits());
    size_t hashed = 0;
    engine.ForEachHashed([&hashed](const Engine::Behaviour&, uint64_t) { ++hashed; });
    hashedSteps += static_cast<double>(hashed);
  }
  std::printf("scenes/battle, %d steps: %.0f units and %.0f hashed behaviours on average (hash %016llx)\n", kSteps,
              unitSteps / kSteps, hashedSteps / kSteps, static_cast<unsigned long long>(sink));
  std::printf("step: %.1f us; world hash: %.2f us = %.1f ns per unit, %.1f ns per hashed behaviour\n",
              stepTime / kSteps * 1e6, hashTime / kSteps * 1e6, hashTime / unitSteps * 1e9, hashTime / hashedSteps * 1e9);
  std::printf("world hash / step: %.2f %% (target under 5 %%); heap allocations while hashing: %llu (target 0)\n",
              hashTime / stepTime * 100, static_cast<unsigned long long>(hashAllocations));
  std::printf("hashed every 10th step (what --record does by default): %.2f %% of the steps\n",
              hashTime / stepTime * 10);
  // The same state hashed again and again: the cost with the state in cache.
  const int kRepeats = 2000;
  double w0 = ThreadCpuSeconds();
  for (int i = 0; i < kRepeats; ++i) sink ^= engine.WorldHash();
  double warm = (ThreadCpuSeconds() - w0) / kRepeats;
  std::printf("world hash of a state in cache: %.2f us (%zu units)\n", warm * 1e6, LiveUnits());
  return 0;
}
