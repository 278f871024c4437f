// Navigation costs: building the navigation mesh of the barracks level,
// nearest-point queries on it, paths of about 50 corners through a winding
// corridor, heap allocations per query (target 0 after the first), and 100
// barracks of 3 footmen each standing and drifting at their rally points
// (cost per troop per physics step; a drifting troop's first visit to a cell
// of the physics grid may still grow that cell's list once).
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "abilities/deploy_troops.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
#include "combat/register_types.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_impl.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_build_input.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/navigation/navigation.h"
#include "engine/register_types.h"
#include "engine/scene/scene_object.h"
#include "geometry/navigation_data.h"
#include "geometry/register_types.h"
#include "presentation/register_types.h"
#include "scripting/lua_script_loader.h"
#include "scripting/register_types.h"
#include "util/register_types.h"

using namespace Varnok;
using Engine::NavMesh;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Area coordinates are ground coordinates: the Vector2's y is the world's z. The four corners run
// round the rectangle from min, and both triangles share the diagonal from corner 0 to corner 2.
// Both wind the same way as long as min lies below max on both axes; swapping one axis would turn
// the winding round.
void AddRect(Engine::NavMeshBuildInput& input, int area, Vector2 min, Vector2 max) {
  std::vector<Vector2> corners = {min, {max.x, min.y}, max, {min.x, max.y}};
  input.AddTriangles(area, corners, std::vector<int>{0, 2, 1, 0, 3, 2});
}

// 25 corridors 40 long, 1 wide, 3 apart, joined at alternate ends: the way
// from the first to the last turns twice at every joint.
Engine::NavMeshBuildInput Serpentine() {
  Engine::NavMeshBuildInput input;
  // A corridor 1 wide is five cells across at this size.
  input.cellSize = 0.2f;
  const int kRows = 25;
  for (int row = 0; row < kRows; ++row) {
    const float z = 3.0f * static_cast<float>(row);
    AddRect(input, NavMesh::kGroundArea, {0, z}, {40, z + 1});
    // The last corridor has nothing to join, so 25 corridors get 24 joints. Two turns at each give
    // 48, which with the start and the end makes the path of about 50 corners.
    if (row + 1 < kRows) {
      // Even rows join the next at the right end, odd rows at the left. Row 0 gets a joint over x
      // 39 to 40 and z 1 to 3, which ends exactly where row 1 begins.
      const float x = row % 2 == 0 ? 39.0f : 0.0f;
      AddRect(input, NavMesh::kGroundArea, {x, z + 1}, {x + 1, z + 3});
    }
  }
  return input;
}

// The meadow of the troop benchmark: open ground with a road along each row of barracks.
class Meadow final : public Engine::NavMeshSource {
  VARNOK_OBJECT(Meadow, Engine::NavMeshSource)
 public:
  void CollectAreas(Engine::NavMeshBuildInput& input) override {
    input.cellSize = 0.25f;
    AddRect(input, NavMesh::kGroundArea, {-5, -5}, {105, 55});
    // Row 3's road covers z 14 to 16, with the rally points of that row on its centre line at z
    // 15. The strips lie over the ground rectangle added before them, so these places are covered
    // by both areas.
    for (int row = 0; row < 10; ++row)
      AddRect(input, NavMesh::kRoadArea, {-5, 5.0f * static_cast<float>(row) - 1}, {105, 5.0f * static_cast<float>(row) + 1});
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace

VARNOK_DEFINE_TYPE(Meadow)

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Engine::RegisterEngineTypes();
  RegisterUtilTypes();
  Lua::RegisterScriptingTypes();
  Geometry::RegisterGeometryTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
  // The returned type is dropped; the call is made for its effect, ahead of the meadow being added
  // as a component in the last block.
  Meadow::StaticType();

  // ---- the barracks level's mesh ----
  {
    Engine::Engine engine{Engine::EngineOptions{}};
    Engine::Catalog catalog(std::string(VARNOK_SOURCE_DIR) + "/content");
    Engine::Catalog::SetCurrent(&catalog);
    Lua::LuaScriptLoader::LoadScripts(catalog.LoadText("LuaRoot")->GetBytes());
    Engine::SceneManager::LoadSceneNow("scenes/barracks_demo");
    auto* data = Engine::SceneObject::Find("Map")->GetComponent<Geometry::NavigationData>();
    const int kBuilds = 20;
    Engine::NavMeshBuildInput input;
    double t0 = Bench::ThreadCpuSeconds();
    for (int i = 0; i < kBuilds; ++i) {
      // A fresh input each round keeps the triangles of one round from piling on those of the
      // last. After the loop it holds a single collection, which the builds below use.
      input = Engine::NavMeshBuildInput{};
      data->CollectAreas(input);
    }
    double collect = (Bench::ThreadCpuSeconds() - t0) / kBuilds;
    std::unique_ptr<NavMesh> mesh;
    std::string error;
    t0 = Bench::ThreadCpuSeconds();
    // Each assignment also frees the mesh of the round before, so that is part of the time. The
    // last mesh stays for the queries.
    for (int i = 0; i < kBuilds; ++i) mesh = NavMesh::Build(input, &error);
    double build = (Bench::ThreadCpuSeconds() - t0) / kBuilds;
    if (!mesh) {
      std::printf("the demo mesh did not build: %s\n", error.c_str());
      return 1;
    }
    std::printf("barracks_demo mesh: %zu input triangles -> %d polygons; triangulating the areas %.2f ms, building %.2f ms "
                "(cell %.2f)\n",
                input.TriangleCount(), mesh->PolygonCount(), collect * 1e3, build * 1e3, mesh->CellSize());

    // Nearest points: taps spread over the map, each area mask in turn.
    const int32_t masks[] = {NavMesh::AreaBit(NavMesh::kGroundArea) | NavMesh::AreaBit(NavMesh::kRoadArea),
                             NavMesh::AreaBit(NavMesh::kWaterArea), NavMesh::AreaBit(NavMesh::kRoadArea)};
    std::vector<Vector3> taps;
    // A fixed seed gives the same taps on every run.
    Engine::Random rng(99);
    for (int i = 0; i < 1024; ++i) taps.push_back({rng.Range(-16.0f, 16.0f), 0.0f, rng.Range(-10.0f, 10.0f)});
    Engine::NavMeshHit hit;
    mesh->SamplePosition(taps[0], hit, 1.0f, masks[0]);  // warm-up
    const int kSamples = 200000;
    int found = 0;
    uint64_t allocations = 0;
    t0 = Bench::ThreadCpuSeconds();
    {
      Bench::AllocationScope scope;
      // 1024 taps and 3 masks share no factor, so every tap meets every mask within 3072 queries:
      // tap 0 is asked with mask 0 at i = 0, mask 1 at i = 1024 and mask 2 at i = 2048.
      for (int i = 0; i < kSamples; ++i)
        found += mesh->SamplePosition(taps[static_cast<size_t>(i) & 1023], hit, 1.0f, masks[i % 3]);
      allocations = scope.Count();
    }
    double sample = (Bench::ThreadCpuSeconds() - t0) / kSamples;
    // A sample of 500 ns prints as 2.00 million per second.
    std::printf("nearest point (reach 1): %.0f ns each, %.2f million per second (%d of %d found); heap allocations %llu "
                "(target 0)\n",
                sample * 1e9, 1e-6 / sample, found, kSamples, static_cast<unsigned long long>(allocations));
    // The catalog is a local of this block, so the global pointer to it is cleared before it goes.
    Engine::Catalog::SetCurrent(nullptr);
  }

  // ---- long paths ----
  {
    std::string error;
    std::unique_ptr<NavMesh> maze = NavMesh::Build(Serpentine(), &error);
    if (!maze) {
      std::printf("the corridor mesh did not build: %s\n", error.c_str());
      return 1;
    }
    Engine::NavMeshPath path;
    // The start is at the left end of row 0, whose joint is on the right; the goal is at the right
    // end of row 24, which is entered from the left. Every corridor is therefore walked from end
    // to end.
    const Vector3 from{0.5f, 0, 0.5f}, to{39.5f, 0, 72.5f};
    maze->CalculatePath(from, to, NavMesh::kAllAreas, path);  // warm-up
    const int kPaths = 2000;
    uint64_t allocations = 0;
    double t0 = Bench::ThreadCpuSeconds();
    {
      Bench::AllocationScope scope;
      // The same path object is filled each time, so the storage it gained in the warm-up can
      // serve again.
      for (int i = 0; i < kPaths; ++i) maze->CalculatePath(from, to, NavMesh::kAllAreas, path);
      allocations = scope.Count();
    }
    double each = (Bench::ThreadCpuSeconds() - t0) / kPaths;
    // Corners and status are those of the last path. An incomplete one is only printed and does
    // not stop the run.
    std::printf("path through %d polygons of corridor: %d corners, %s; %.1f us each, %.0f per second; heap allocations "
                "%llu (target 0)\n",
                maze->PolygonCount(), path.CornerCount(),
                path.status == Engine::NavMeshPathStatus::PathComplete ? "complete" : "NOT complete", each * 1e6,
                1.0 / each, static_cast<unsigned long long>(allocations));
  }

  // ---- 100 barracks x 3 footmen ----
  {
    Engine::Engine engine{Engine::EngineOptions{}};
    Engine::Catalog catalog(std::string(VARNOK_SOURCE_DIR) + "/content");
    Engine::Catalog::SetCurrent(&catalog);
    // Seeded before any barracks exists, so whatever draws from this generator starts from the
    // same state each run.
    Engine::Random::Engine().Seed(5);
    Engine::SceneObject::Create("Meadow")->AddComponent<Meadow>();
    // Loaded before the clock starts, so the deploy time leaves out reading the prefab.
    Engine::SceneObject* barracks = catalog.LoadPrefab("prefabs/towers/barracks");
    std::vector<Combat::Abilities::DeployTroops*> squads;
    double t0 = Bench::ThreadCpuSeconds();
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < 10; ++col) {
        // The barracks of row 3, column 4 stands at (40, 17.5) and its squad rallies at (40, 15),
        // on the road.
        Engine::SceneObject* b = Engine::Instantiate(*barracks);
        b->GetTransform().SetPosition({10.0f * static_cast<float>(col), 0, 5.0f * static_cast<float>(row) + 2.5f});
        auto* d = b->GetComponentInChildren<Combat::Abilities::DeployTroops>();
        // Each squad takes its place on the road in front of its barracks.
        d->SetRallyPoint({10.0f * static_cast<float>(col), 0, 5.0f * static_cast<float>(row)});
        squads.push_back(d);
      }
    double deploy = Bench::ThreadCpuSeconds() - t0;
    int troops = 0;
    // Only slots whose unit still exists are counted. This number later divides the step time.
    for (auto* d : squads)
      for (const auto& info : d->GetTroops()) troops += info.unit.Get() != nullptr;
    std::printf("100 barracks: %d troops deployed and sent to their rally points in %.1f ms (mesh built %d time)\n",
                troops, deploy * 1e3, Engine::Navigation::BuildCount());
    const float step = engine.Options().fixedStep;
    // Each tick advances by exactly one fixed step.
    for (int i = 0; i < 500; ++i) engine.Tick(step);  // 10 s: every squad stands at its place and drifts
    const int kSteps = 2000;
    uint64_t allocations = 0;
    t0 = Bench::ThreadCpuSeconds();
    {
      Bench::AllocationScope scope;
      for (int i = 0; i < kSteps; ++i) engine.Tick(step);
      allocations = scope.Count();
    }
    double elapsed = Bench::ThreadCpuSeconds() - t0;
    // A second stretch of equal length, counted but not timed. Lists that grew on first visits
    // should make the first count the larger; growth that never settles would show in both.
    uint64_t later = 0;
    {
      Bench::AllocationScope scope;
      for (int i = 0; i < kSteps; ++i) engine.Tick(step);
      later = scope.Count();
    }
    // The whole tick is charged to the troops: 0.6 s over 2000 steps is 0.3 ms a step, or 1000 ns
    // for each of 300 troops.
    std::printf("troops standing and drifting: %.1f ns per troop per physics step (%.3f ms per step); heap allocations "
                "%llu in the first %d steps, %llu in the next %d (target 0)\n",
                elapsed / kSteps / troops * 1e9, elapsed / kSteps * 1e3, static_cast<unsigned long long>(allocations),
                kSteps, static_cast<unsigned long long>(later), kSteps);
    Engine::Catalog::SetCurrent(nullptr);
  }
  // Missed targets show only in the printed figures; the exit code is 1 only when a mesh fails to
  // build.
  return 0;
}
