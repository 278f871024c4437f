// Physics costs: OverlapSphere through the ground grid against a brute-force
// scan of the same colliders (10,000 units on a 200 x 200 map, radius 5),
// heap allocations per query, and the cost of moving a collider.
// Prints per-query costs and their ratio (target: grid at least 20 times
// faster; 0 allocations per query).
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene_object.h"

using namespace Varnok::Engine;

namespace {

struct Scanned {
  const SceneObject* object;
  Collider* collider;
  WorldShape shape;
};

// The reference a grid must beat: every collider's cached world shape tested
// in turn, with the same layer and activity checks and the same 200 cap.
int BruteForce(const std::vector<Scanned>& all, Vector3 c, float r, int32_t mask, Collider** out, int cap) {
  int n = 0;
  for (const Scanned& s : all) {
    if (!((static_cast<uint32_t>(mask) >> s.object->GetLayer()) & 1u) || !s.object->IsActiveInHierarchy()) continue;
    if (!ShapeTests::SphereOverlaps(s.shape, c, r)) continue;
    if (n < cap) out[n++] = s.collider;
  }
  return n;
}

}  // namespace

int main() {
  Log::SetConsole(false);
  Engine engine{EngineOptions{}};
  Random rng(2024);
  const int kColliders = 10000;
  const float kMap = 200.0f, kRadius = 5.0f;
  std::vector<KinematicBody*> bodies;
  std::vector<Scanned> scanned;
  for (int i = 0; i < kColliders; ++i) {
    SceneObject* o = SceneObject::Create("Unit");
    o->SetLayer(8 + i % 3);
    o->GetTransform().SetPosition({rng.Range(0.0f, kMap), 0, rng.Range(0.0f, kMap)});
    auto* s = o->AddComponent<SphereCollider>();
    s->SetRadius(0.5f);
    bodies.push_back(o->AddComponent<KinematicBody>());
    scanned.push_back({o, s, s->ComputeWorldShape()});
  }

  const int kQueries = 20000;
  std::vector<Vector3> centres;
  for (int i = 0; i < kQueries; ++i) centres.push_back({rng.Range(0.0f, kMap), 0, rng.Range(0.0f, kMap)});
  const int32_t mask = (1 << 9) | (1 << 10);
  static Collider* buffer[Physics::kMaxOverlapResults];
  static Collider* reference[Physics::kMaxOverlapResults];

  // Warm up, and check both agree on how many they find.
  long long found = 0, foundRef = 0;
  for (int i = 0; i < 1000; ++i) {
    found += Physics::OverlapSphere(centres[i], kRadius, mask, buffer);
    foundRef += BruteForce(scanned, centres[i], kRadius, mask, reference, Physics::kMaxOverlapResults);
  }
  if (found != foundRef) {
    std::printf("MISMATCH: grid found %lld, brute force %lld\n", found, foundRef);
    return 1;
  }

  // The machine may be shared: runs alternate and each cost is the best run.
  const int kRuns = 9, kBruteQueries = 2000;
  long long sink = 0;
  double grid = 1e9, brute = 1e9;
  uint64_t gridAllocs = 0;
  for (int run = 0; run < kRuns; ++run) {
    Varnok::Bench::AllocationScope allocs;
    double t0 = Varnok::Bench::ThreadCpuSeconds();
    for (int i = 0; i < kQueries; ++i) sink += Physics::OverlapSphere(centres[i], kRadius, mask, buffer);
    grid = std::min(grid, (Varnok::Bench::ThreadCpuSeconds() - t0) / kQueries);
    gridAllocs += allocs.Count();
    t0 = Varnok::Bench::ThreadCpuSeconds();
    for (int i = 0; i < kBruteQueries; ++i)
      sink += BruteForce(scanned, centres[i], kRadius, mask, reference, Physics::kMaxOverlapResults);
    brute = std::min(brute, (Varnok::Bench::ThreadCpuSeconds() - t0) / kBruteQueries);
  }

  // Moving every unit a little, as movers do each step.
  Varnok::Bench::AllocationScope moveAllocs;
  double t0 = Varnok::Bench::ThreadCpuSeconds();
  const int kMoveRounds = 20;
  for (int round = 0; round < kMoveRounds; ++round)
    for (KinematicBody* b : bodies) b->SetPosition(b->GetPosition() + Vector3{0.04f, 0, -0.03f});
  double move = (Varnok::Bench::ThreadCpuSeconds() - t0) / (kMoveRounds * static_cast<double>(kColliders));

  std::printf("colliders %d on a %.0f x %.0f map, query radius %.0f, %.1f colliders found per query\n", kColliders,
              kMap, kMap, kRadius, static_cast<double>(found) / 1000.0);
  std::printf("OverlapSphere (grid):     %8.2f us per query\n", grid * 1e6);
  std::printf("brute-force scan:         %8.2f us per query\n", brute * 1e6);
  std::printf("ratio (brute / grid):     %8.1f x   (target >= 20)\n", brute / grid);
  std::printf("heap allocations / query: %8.3f     (target 0)\n", static_cast<double>(gridAllocs) / (static_cast<double>(kQueries) * kRuns));
  std::printf("move one collider:        %8.3f us (allocations per move %.4f)\n", move * 1e6,
              static_cast<double>(moveAllocs.Count()) / (kMoveRounds * static_cast<double>(kColliders)));
  std::printf("(checksum %lld)\n", sink);
  return 0;
}
