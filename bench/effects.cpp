// Effect and buff costs on 1,000 standing units:
//  - a persistent effect copy per unit firing a hit every step (cost per
//    firing, the copy's own step included);
//  - 1,000 burn buffs ticking (cost per buff step);
//  - short-lived persistent copies and buffs cycling through their pools.
// Prints per-item costs and heap allocations per physics step once the pools
// are warm (target 0).
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abilities/buff.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/battle_world.h"
#include "bench/support/templates.h"
#include "bench/support/timing.h"
#include "combat/unit.h"
#include "effects/persistent_effect.h"
#include "engine/core/data_node.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

using namespace Varnok;
using nlohmann::json;

namespace {

json Hit(float amount) {
  return {{"type", "DealDamage"}, {"damage", {{"physicalDamage", {{"baseValue", amount}}}}}, {"ignoreMiss", true}};
}

// A persistent effect template: `count` hits (0: until stopped) every `interval`.
json Persistent(int count, float interval) {
  return {{"name", "Pulse"},
          {"components",
           {{{"type", "UnitPersistentEffect"},
             {"count", count},
             {"interval", interval},
             {"effect", {{"ref", "Hit"}, {"type", "DealDamage"}}}}}},
          {"children", {{{"name", "Hit"}, {"components", {Hit(1)}}}}}};
}

struct Measure {
  double seconds;
  uint64_t allocations;
};

template <class F>
Measure Run(F&& f) {
  double t0 = Bench::ThreadCpuSeconds();
  Bench::AllocationScope scope;
  f();
  return {Bench::ThreadCpuSeconds() - t0, scope.Count()};
}

}  // namespace

int main() {
  Bench::BattleWorld world(2024);
  Engine::Engine& engine = world.engine();
  const float step = engine.Options().fixedStep;
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) engine.Tick(step);
  };

  json unitJson = {{"name", "Target"},
                   {"components",
                    {{{"type", "RegularUnit"}, {"team", "ENEMY"}, {"maxLife", {{"baseValue", 1e9}}}},
                     {{"type", "Health"}, {"perishTime", 2}}}}};
  Engine::SceneObject* unitTemplate = Bench::MakeTemplate(engine, unitJson);
  const int kUnits = 1000;
  std::vector<Combat::Unit*> units;
  for (int i = 0; i < kUnits; ++i) {
    Engine::SceneObject* o = Engine::Instantiate(*unitTemplate);
    o->GetTransform().SetPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    units.push_back(o->GetComponent<Combat::Unit>());
  }
  tick(5);
  const int kSteps = 500;

  // Baseline: the units alone.
  Measure base = Run([&] { tick(kSteps); });

  // 1. A persistent copy per unit, firing a hit every step.
  auto* pulse = Bench::MakeTemplate(engine, Persistent(0, 0.0f))->GetComponent<Combat::Effects::UnitPersistentEffect>();
  for (Combat::Unit* u : units) Combat::Effects::UnitEffect::Create(pulse, u, u);
  tick(10);
  Measure firing = Run([&] { tick(kSteps); });
  double firings = static_cast<double>(kSteps) * kUnits;
  std::printf("persistent effect, %d copies firing every step: %.1f ns per firing (copy step + hit), "
              "heap allocations per step %.3f (%llu in %d steps; target 0)\n",
              kUnits, (firing.seconds - base.seconds) / firings * 1e9,
              static_cast<double>(firing.allocations) / kSteps, static_cast<unsigned long long>(firing.allocations),
              kSteps);
  // Done with the pulses: destroy the copies.
  std::vector<Engine::SceneObject*> roots = Engine::SceneManager::GetActiveScene().GetRootObjects();
  for (Engine::SceneObject* r : roots)
    if (r->GetName() == "Pulse") Engine::Object::Destroy(r);
  tick(2);
  Measure base2 = Run([&] { tick(kSteps); });

  // 2. A burn on every unit, ticking every 0.1 s for the whole run.
  json burn = {{"name", "Burn"},
               {"components",
                {{{"type", "Burn"}, {"interval", 0.1}, {"damage", {{"trueDamage", {{"baseValue", 1}}}}}}}}};
  auto* burnTemplate = Bench::MakeTemplate(engine, burn)->GetComponent<Combat::Buffs::Buff>();
  for (Combat::Unit* u : units) Combat::Buffs::Buff::ApplyToUnit(u, u, burnTemplate, 1e6f);
  tick(10);
  Measure buffs = Run([&] { tick(kSteps); });
  double buffSteps = static_cast<double>(kSteps) * kUnits;
  std::printf("%d burn buffs ticking (a hit every 0.1 s): %.1f ns per buff step, heap allocations per step %.3f "
              "(%llu in %d steps; target 0)\n",
              kUnits, (buffs.seconds - base2.seconds) / buffSteps * 1e9, static_cast<double>(buffs.allocations) / kSteps,
              static_cast<unsigned long long>(buffs.allocations), kSteps);

  // 3. Pools: every step 100 one-hit persistent copies start and finish, and
  // 100 short slows start while older ones run out.
  auto* once = Bench::MakeTemplate(engine, Persistent(1, 0.0f))->GetComponent<Combat::Effects::UnitPersistentEffect>();
  json slow = {{"name", "Slow"}, {"components", {{{"type", "StatsBuff"}, {"moveSpeed", {{"scale", 0.5}}}}}}};
  auto* slowTemplate = Bench::MakeTemplate(engine, slow)->GetComponent<Combat::Buffs::Buff>();
  int next = 0;
  auto churn = [&](int n) {
    for (int s = 0; s < n; ++s) {
      for (int i = 0; i < 100; ++i) {
        Combat::Unit* u = units[static_cast<size_t>(next++ % kUnits)];
        Combat::Effects::UnitEffect::Create(once, u, u);
        Combat::Buffs::Buff::ApplyToUnit(u, u, slowTemplate, 0.1f);
      }
      engine.Tick(step);
    }
  };
  churn(50);  // warm: the pools hold every copy the churn needs
  Measure pooled = Run([&] { churn(kSteps); });
  std::printf("pool churn, 100 persistent copies and 100 slows started per step: %.0f ns per start pair, "
              "heap allocations per step %.3f (%llu in %d steps)\n",
              (pooled.seconds - buffs.seconds) / (kSteps * 100.0) * 1e9, static_cast<double>(pooled.allocations) / kSteps,
              static_cast<unsigned long long>(pooled.allocations), kSteps);
  std::printf("baseline: %d units alone %.1f ns per unit per step\n", kUnits,
              base.seconds / (static_cast<double>(kSteps) * kUnits) * 1e9);
  return 0;
}
