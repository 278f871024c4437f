// Map geometry costs: a 50-node road's waypoints on the first request of a
// lane (spline drawing and resampling) against the cached request every
// mover makes (target: no allocation), and the outline of a 200-edge road
// network and its body mesh (outline with many holes: the touching test and
// the bridges). Prints per-call costs, their ratio and allocations per call.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"
#include "geometry/graph.h"
#include "geometry/node.h"
#include "engine/render/mesh_holder.h"
#include "geometry/hole_joining.h"
#include "geometry/path.h"
#include "geometry/region_body.h"

using namespace Varnok;
using Engine::Vector2;

namespace {

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A winding 50-node road, 6 units between nodes.
Geometry::Path* MakeRoad() {
  Engine::SceneObject* root = Engine::SceneObject::Create("Road");
  auto* path = root->AddComponent<Geometry::Path>();
  path->sampleInterval = 0.5f;
  for (int k = 0; k < 50; ++k) {
    Engine::SceneObject* n = Engine::SceneObject::Create("N", &root->GetTransform());
    n->GetTransform().SetPosition({6.0f * k, 0, 8.0f * std::sin(k * 0.7f)});
    auto* node = n->AddComponent<Geometry::Node>();
    node->width = 1.5f + 0.5f * std::sin(k * 0.3f);
    path->nodes.emplace_back(node);
  }
  return path;
}

struct BenchNode final : Geometry::INode {
  Vector2 p;
  float w;
  BenchNode(Vector2 p_, float w_) : p(p_), w(w_) {}
  Vector2 GetPosition() const override { return p; }
  float GetWidth() const override { return w; }
};
struct BenchEdge final : Geometry::IEdge {
  Geometry::INode *a, *b;
  BenchEdge(Geometry::INode* a_, Geometry::INode* b_) : a(a_), b(b_) {}
  Geometry::INode* GetFirst() const override { return a; }
  Geometry::INode* GetSecond() const override { return b; }
};

}  // namespace

int main() {
  Engine::Log::SetConsole(false);
  Engine::Engine engine{Engine::EngineOptions{}};

  // First request of a lane: a fresh road each time so nothing is cached.
  const int kRoads = 200;
  std::vector<Geometry::Path*> roads;
  for (int i = 0; i < kRoads; ++i) roads.push_back(MakeRoad());
  size_t points = 0;
  Bench::AllocationScope firstAllocs;
  double t0 = Seconds();
  for (Geometry::Path* road : roads) points += road->GetWayPoints(0.5f)->size();
  double first = (Seconds() - t0) / kRoads;
  double firstAllocations = static_cast<double>(firstAllocs.Count()) / kRoads;

  // The cached request.
  const int kCached = 2000000;
  Geometry::Path* road = roads[0];
  size_t sink = 0;
  Bench::AllocationScope cachedAllocs;
  t0 = Seconds();
  for (int i = 0; i < kCached; ++i) sink += road->GetWayPoints(0.5f)->size();
  double cached = (Seconds() - t0) / kCached;
  uint64_t cachedAllocations = cachedAllocs.Count();

  std::printf("waypoints, 50-node road (%zu points a lane):\n", points / kRoads);
  std::printf("  first call   %10.1f us  (%.0f allocations)\n", first * 1e6, firstAllocations);
  std::printf("  cached call  %10.1f ns  (%llu allocations in %d calls)\n", cached * 1e9,
              static_cast<unsigned long long>(cachedAllocations), kCached);
  std::printf("  ratio        %10.0f x\n", first / cached);

  // A 200-edge network: a 12 x 12 grid of streets with every third column's
  // cross streets left out, so it has both junctions and chains of degree 2.
  std::vector<std::unique_ptr<BenchNode>> nodes;
  std::vector<std::unique_ptr<BenchEdge>> edges;
  const int kSide = 12;
  std::vector<BenchNode*> grid(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      nodes.push_back(std::make_unique<BenchNode>(Vector2(12.0f * x + (y % 2) * 2.0f, 12.0f * y), 1.5f));
      grid[y * kSide + x] = nodes.back().get();
    }
  std::vector<Geometry::IEdge*> list;
  for (int y = 0; y < kSide && list.size() < 200; ++y)
    for (int x = 0; x < kSide && list.size() < 200; ++x) {
      if (x + 1 < kSide) edges.push_back(std::make_unique<BenchEdge>(grid[y * kSide + x], grid[y * kSide + x + 1]));
      if (y + 1 < kSide && x % 3 != 1)
        edges.push_back(std::make_unique<BenchEdge>(grid[y * kSide + x], grid[(y + 1) * kSide + x]));
    }
  for (auto& e : edges)
    if (list.size() < 200) list.push_back(e.get());
  const int kDraws = 5;
  size_t outlinePoints = 0;
  Bench::AllocationScope drawAllocs;
  t0 = Seconds();
  for (int i = 0; i < kDraws; ++i) {
    auto graph = Geometry::GraphFactory().CreateGraph(list);
    auto polygons = graph->Draw(0.5f);
    outlinePoints = 0;
    for (const auto& p : *polygons) {
      outlinePoints += p.polygon.points.size();
      for (const auto& h : p.holes) outlinePoints += h.points.size();
    }
  }
  double draw = (Seconds() - t0) / kDraws;
  std::printf("road network, %zu edges (%zu outline points):\n", list.size(), outlinePoints);
  std::printf("  Draw         %10.2f ms  (%.0f allocations)\n", draw * 1e3,
              static_cast<double>(drawAllocs.Count()) / kDraws);

  // Its body mesh, and the part of it that checks whether rings touch.
  auto polygons = *Geometry::GraphFactory().CreateGraph(list)->Draw(0.5f);
  Engine::SceneObject* ground = Engine::SceneObject::Create("Streets");
  auto* body = ground->AddComponent<Geometry::RegionBody>();
  ground->AddComponent<Engine::MeshHolder>();
  size_t holes = 0;
  for (const auto& p : polygons) holes += p.holes.size();
  t0 = Seconds();
  for (int i = 0; i < kDraws; ++i) body->Render(polygons, 0.5f);
  double mesh = (Seconds() - t0) / kDraws;
  t0 = Seconds();
  int touching = 0;
  for (int i = 0; i < kDraws; ++i)
    for (const auto& p : polygons) touching += Geometry::RingsTouch(p);
  double touch = (Seconds() - t0) / kDraws;
  std::printf("  body mesh    %10.2f ms  (%zu holes; touching test %.2f ms of it)\n", mesh * 1e3, holes, touch * 1e3);
  return sink == 0 || touching < 0 ? 1 : 0;
}
