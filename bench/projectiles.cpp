// Projectile costs: 500 projectiles kept in flight against 1,000 walking
// units, launched by 50 towers: straight, parabolic, gravitational and
// missile shots, lasers, and linear and orbital sweeps that search as they
// go. Landed copies go back to their pools and are launched again.
// Prints the cost per projectile per physics step (the step's cost minus
// that of the same units without projectiles, over the copies in flight) and
// the heap allocations per physics step once every pool, handler list and
// hit list has reached its size (target 0).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/templates.h"
#include "bench/support/timing.h"
#include "combat/mover.h"
#include "combat/register_types.h"
#include "combat/unit.h"
#include "effects/projectile.h"
#include "engine/core/data_node.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/catalog.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "presentation/register_types.h"
#include "util/object_pool.h"

using namespace Varnok;
using nlohmann::json;

namespace {

json Enemies() {
  return {{"type", "FilterExpression"},
          {"orExpressions", {{{"atomExpressions", {{{"type", "TEAM"}, {"value", "ENEMY"}}}}}}}};
}

json Walker() {
  return {{"name", "Walker"},
          {"components",
           {{{"type", "RegularUnit"},
             {"team", "ENEMY"},
             {"maxLife", {{"baseValue", 1e9}}},
             {"moveSpeed", {{"baseValue", 0.8}}}},
            {{"type", "Health"}},
            {{"type", "KinematicBody"}},
            {{"type", "SphereCollider"}, {"radius", 0.35}},
            {{"type", "Mover"}}}}};
}

json Tower() {
  return {{"name", "Tower"},
          {"components",
           {{{"type", "RegularUnit"}, {"team", "ALLY"}, {"normalDamage", {{"baseValue", 3}}}}}},
          {"children", {{{"name", "Top"}, {"transform", {{"position", {0, 2, 0}}}}}}}};
}

// A projectile template with its trajectory and a small hit.
json Shot(const std::string& name, json trajectory) {
  std::string kind = trajectory["type"];
  trajectory["enabled"] = false;
  if (kind == "LinearTrajectory" || kind == "OrbitalTrajectory") trajectory["targetFilter"] = {{"ref", ""}, {"type", "FilterExpression"}};
  return {{"name", name},
          {"active", false},
          {"components",
           {{{"type", "Projectile"},
             {"trajectory", {{"ref", ""}, {"type", kind}}},
             {"startOffset", "Top"},
             {"effect", {{"ref", "Hit"}, {"type", "DealDamage"}}}},
            trajectory,
            Enemies()}},
          {"children",
           {{{"name", "Hit"},
             {"components",
              {{{"type", "DealDamage"},
                {"damage", {{"physicalDamage", {{"baseValue", 1}}}}},
                {"physicalDamageMix", {{"normalWeight", 1}}}}}}}}}};
}

struct Result {
  double step = 0;    // seconds per physics step, the fastest block
  int flying = 0;     // copies in flight on average
  int copies = 0;     // pooled copies made
  uint64_t allocations = 0;
};

// One world, built afresh: with shots, or the same walkers and towers
// without them, over the same simulated time.
Result Run(bool withShots) {
  Engine::Engine engine{Engine::EngineOptions{}};
  Engine::Random::Engine().Seed(7);
  auto& random = Engine::Random::Engine();

  // A camera for the shots that turn to face it.
  Engine::SceneObject* cam = Engine::SceneObject::Create("MainCamera");
  cam->SetTag("MainCamera");
  cam->GetTransform().SetEulerAngles({45, 0, 0});
  cam->AddComponent<Engine::Camera>();

  // 1,000 walkers in 25 lanes of 40, each pacing two units up and down its lane.
  Engine::SceneObject* walker = Bench::MakeTemplate(engine, Walker());
  std::vector<Combat::Unit*> walkers;
  for (int lane = 0; lane < 25; ++lane)
    for (int i = 0; i < 40; ++i) {
      Engine::SceneObject* w = Engine::Instantiate(*walker);
      float z = 2.0f * static_cast<float>(lane);
      w->GetTransform().SetPosition({2.0f * static_cast<float>(i), 0, z});
      auto* mover = w->GetComponent<Combat::Unit>()->GetMover();
      for (int k = 0; k < 400; ++k) mover->wayPoints.push_back({2.0f * static_cast<float>(i + k % 2), z});
      mover->nextWayPoint = 1;
      walkers.push_back(w->GetComponent<Combat::Unit>());
    }

  struct Kind {
    const char* name;
    json trajectory;
    int share;  // of the 500 in flight
    Combat::Effects::Projectile* shot = nullptr;
    int made = 0;
  };
  std::vector<Kind> kinds = {
      {"straight", {{"type", "StraightTrajectory"}, {"speed", 6}, {"lockRotation", true}}, 120},
      {"parabolic", {{"type", "ParabolicTrajectory"}, {"gravity", 12}, {"height", 2.5}, {"bigAngle", true},
                     {"prediction", 0.5}, {"lockRotation", true}}, 100},
      {"gravitational", {{"type", "GravitationalTrajectory"}, {"pitchDegree", 30}, {"travelTime", 1.5},
                         {"initialSpeed", 5}, {"gConstant", 1.5}, {"lockRotation", true}}, 80},
      {"missile", {{"type", "MissileTrajectory"}, {"speed", 5}, {"circleRadius", 0.8}, {"circleOffsetMin", {1, 0.5}},
                   {"circleOffsetMax", {2, 1.5}}, {"isHoming", true}, {"lockRotation", true}}, 100},
      {"laser", {{"type", "LaserTrajectory"}, {"maxDistance", 9}, {"damageInterval", 0.3}, {"dampingFactor", 0.8}}, 40},
      {"linear", {{"type", "LinearTrajectory"}, {"maxDistance", 6}, {"duration", 1.2}, {"effectRange", 0.8},
                  {"maxTargets", 4}, {"startFromSource", true}, {"boomerang", true}}, 40},
      {"orbital", {{"type", "OrbitalTrajectory"}, {"angularSpeed", 120}, {"duration", 2}, {"effectRange", 1}}, 20},
  };
  for (Kind& k : kinds)
    k.shot = Bench::MakeTemplate(engine, Shot(k.name, k.trajectory))->GetComponent<Combat::Effects::Projectile>();

  // 50 towers among the lanes; each aims at the walkers within 7 units.
  Engine::SceneObject* towerTemplate = Bench::MakeTemplate(engine, Tower());
  struct Source {
    Combat::Unit* unit;
    std::vector<Combat::Unit*> targets;
    size_t next = 0;
  };
  std::vector<Source> towers;
  for (int t = 0; t < 50; ++t) {
    Engine::SceneObject* o = Engine::Instantiate(*towerTemplate);
    Engine::Vector3 at{random.Range(10.0f, 80.0f), 0, random.Range(0.0f, 48.0f)};
    o->GetTransform().SetPosition(at);
    Source src{o->GetComponent<Combat::Unit>(), {}};
    for (Combat::Unit* w : walkers)
      if (Engine::Vector3::Distance(w->GetTransform().GetPosition(), at) < 7.0f) src.targets.push_back(w);
    towers.push_back(std::move(src));
  }

  // Tops every kind up to its share of the 500 in flight (times `load`).
  size_t turn = 0;
  int load = 1;
  auto launch = [&] {
    int inFlight = 0;
    for (Kind& k : kinds) {
      int flying = k.made - static_cast<int>(ObjectPool::FreeCount(k.shot));
      // Beams hold while their target stays in reach: they keep their share.
      int want = std::string(k.name) == "laser" ? k.share : k.share * load;
      for (; flying < want; ++flying) {
        Source& src = towers[turn++ % towers.size()];
        if (src.targets.empty()) continue;
        Combat::Unit* target = src.targets[src.next++ % src.targets.size()];
        if (ObjectPool::FreeCount(k.shot) == 0) ++k.made;
        k.shot->Create(src.unit, target);
      }
      inFlight += flying;
    }
    return inFlight;
  };
  const float step = engine.Options().fixedStep;
  long long flyingTotal = 0;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      if (withShots) flyingTotal += launch();
      engine.Tick(step);
    }
  };

  // Warm-up at twice the load, then at the measured one: the pools, the
  // targets' handler lists and the sweeps' hit lists reach their sizes.
  load = 2;
  run(1500);
  load = 1;
  run(1500);
  const int kBlocks = 5, kBlock = 100;
  Result r;
  r.step = 1e9;
  flyingTotal = 0;
  {
    Bench::AllocationScope scope;
    for (int b = 0; b < kBlocks; ++b) {
      double t0 = Bench::ThreadCpuSeconds();
      run(kBlock);
      r.step = std::min(r.step, (Bench::ThreadCpuSeconds() - t0) / kBlock);
    }
    r.allocations = scope.Count();
  }
  r.flying = static_cast<int>(flyingTotal / (kBlocks * kBlock));
  for (Kind& k : kinds) r.copies += k.made;
  return r;
}

}  // namespace

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Engine::RegisterEngineTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
  Engine::Catalog catalog(std::string(VARNOK_SOURCE_DIR) + "/content");
  Engine::Catalog::SetCurrent(&catalog);

  std::printf("1,000 walkers, 50 towers, 7 kinds of shot\n");
  // Three rounds of both worlds, the fastest of each: the difference is
  // small next to the walkers' own cost, and a shared machine is noisy.
  Result base = Run(false);
  Result shots = Run(true);
  for (int round = 1; round < 3; ++round) {
    base.step = std::min(base.step, Run(false).step);
    Result r = Run(true);
    if (r.step < shots.step) shots = r;
  }
  const int kSteps = 500;
  std::printf("projectiles in flight: %d on average (%d pooled copies made)\n", shots.flying, shots.copies);
  std::printf("physics step (fastest 100-step block of 3 runs): %.3f ms with projectiles, %.3f ms without\n",
              shots.step * 1e3, base.step * 1e3);
  std::printf("cost per projectile per physics step: %.0f ns (launches included)\n",
              (shots.step - base.step) / shots.flying * 1e9);
  std::printf("heap allocations per physics step, pools warm: %.3f (%llu in %d steps; target 0)\n",
              static_cast<double>(shots.allocations) / kSteps, static_cast<unsigned long long>(shots.allocations),
              kSteps);
  Engine::Catalog::SetCurrent(nullptr);
  return 0;
}
