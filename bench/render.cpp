// Drawing the demo level: 1280 x 720 headless (SDL's software renderer),
// with 500 extra units walking its two roads (neutral, so the battle
// itself runs as it does without them). Per frame of 1/60 s it prints the
// cost of the simulation (Engine::Tick without drawing) and of drawing
// (the world, the skeletons, the interface), the draw calls, triangles and
// vertices submitted, and the heap allocations of each part in steady
// state (target: 0 for drawing): our own (operator new) always, and every
// heap allocation, the libraries' too, when run with
// LD_PRELOAD=build/release/bench/libvarnok_heapcount.so. `bench_render --frames N` sets the
// measured frames (default 300, after 120 of warm-up); `--size WxH` another
// picture size; `--window` draws into a window of SDL's "offscreen" video
// driver (an OpenGL renderer where the system has one) instead.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "combat/mover.h"
#include "combat/register_types.h"
#include "combat/unit.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/engine.h"
#include "engine/physics/kinematic_body.h"
#include "engine/register_types.h"
#include "engine/render/display.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_system.h"
#include "geometry/path.h"
#include "geometry/register_types.h"
#include "presentation/register_types.h"
#include "scripting/lua_script_loader.h"
#include "scripting/register_types.h"
#include "util/register_types.h"

using namespace Varnok;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Every heap allocation of the process, when the counting preload library is loaded.
uint64_t AllHeapAllocations() {
  using Count = uint64_t (*)();
  static auto count = reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "varnok_heap_allocation_count"));
  return count ? count() : 0;
}
bool CountingAllHeapAllocations() { return dlsym(RTLD_DEFAULT, "varnok_heap_allocation_count") != nullptr; }

double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Walker {
  Combat::Components::Mover* mover;
  const Geometry::Points* road;
};

// Back to the start of its road when it has walked to the end.
void Recycle(Walker& w) {
  if (w.mover->nextWayPoint < static_cast<int>(w.road->size())) return;
  w.mover->nextWayPoint = 0;
  const Vector2 p = w.road->front();
  if (auto* body = w.mover->GetComponent<Engine::KinematicBody>()) body->SetPosition({p.x, 0, p.y});
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300, width = 1280, height = 720;
  bool window = false;
  const int kWarmUp = 120, kUnits = 500;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
  }
  for (int i = 1; i < argc; ++i) window = window || std::strcmp(argv[i], "--window") == 0;
  if (window) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine::Log::SetConsole(true, Engine::LogLevel::Error);
  Engine::RegisterEngineTypes();
  RegisterUtilTypes();
  Lua::RegisterScriptingTypes();
  Geometry::RegisterGeometryTypes();
  Combat::RegisterBattleTypes();
  Visuals::RegisterPresentationTypes();
  Engine::Engine engine(Engine::EngineOptions{});
  Engine::Random::Engine().Seed(7);
  Engine::Catalog catalog(std::string(VARNOK_SOURCE_DIR) + "/content");
  Engine::Catalog::SetCurrent(&catalog);
  Lua::LuaScriptLoader::LoadScripts(catalog.LoadText("LuaRoot")->GetBytes());

  Engine::DisplayOptions o;
  o.width = width;
  o.height = height;
  o.headless = !window;
  o.vsync = false;
  Engine::Display display(o);
  Engine::RenderSystem render(engine, display);
  Engine::UISystem ui;
  // Drawing is timed apart: the loop calls it after each tick.
  engine.RemoveSystem(&render);
  Engine::SceneManager::LoadSceneNow("scenes/level_demo");
  for (int i = 0; i < 5; ++i) engine.Tick(1.0 / 60.0);  // the roads build their meshes

  std::vector<Walker> walkers;
  Engine::SceneObject* templates[2] = {catalog.LoadPrefab("prefabs/level/goblin"), catalog.LoadPrefab("prefabs/units/enemy")};
  const char* roads[2] = {"Map/Roads/North", "Map/Roads/South"};
  std::vector<Geometry::WayPoints> lanes;
  for (int i = 0; i < kUnits; ++i) {
    auto* path = Engine::SceneObject::Find(roads[i % 2])->GetComponent<Geometry::Path>();
    lanes.push_back(path->GetWayPoints(static_cast<float>((i / 2) % 5 - 2) * 0.3f));
    Engine::SceneObject* u = Engine::Instantiate(*templates[(i / 2) % 2]);
    u->GetComponent<Combat::Unit>()->SetTeam(Combat::Team::NEUTRAL);
    auto* mover = u->GetComponent<Combat::Components::Mover>();
    mover->wayPoints.assign(lanes.back()->begin(), lanes.back()->end());
    // Spread along the road.
    mover->nextWayPoint = (i * 7) % static_cast<int>(mover->wayPoints.size());
    const Vector2 p = mover->wayPoints[static_cast<size_t>(mover->nextWayPoint)];
    u->GetComponent<Engine::KinematicBody>()->SetPosition({p.x, 0, p.y});
    walkers.push_back({mover, lanes.back().get()});
  }

  double sim = 0, draw = 0, collect = 0, submit = 0;
  uint64_t simAllocs = 0, drawAllocs = 0, simAll = 0, drawAll = 0;
  long long drawCalls = 0, triangles = 0, vertices = 0;
  for (int f = 0; f < kWarmUp + frames; ++f) {
    const bool measured = f >= kWarmUp;
    for (Walker& w : walkers) Recycle(w);
    Bench::AllocationScope simScope;
    const uint64_t all0 = AllHeapAllocations();
    const double t0 = Seconds();
    engine.Tick(1.0 / 60.0);
    const double t1 = Seconds();
    const uint64_t simCount = simScope.Count(), all1 = AllHeapAllocations();
    Bench::AllocationScope drawScope;
    render.RenderFrame();
    const double t2 = Seconds();
    const uint64_t drawCount = drawScope.Count(), all2 = AllHeapAllocations();
    if (!measured) continue;
    sim += t1 - t0;
    draw += t2 - t1;
    collect += render.LastFrameTimes().collect;
    submit += render.LastFrameTimes().submit;
    simAllocs += simCount;
    drawAllocs += drawCount;
    simAll += all1 - all0;
    drawAll += all2 - all1;
    const Engine::DrawStats& s = display.LastFrameStats();
    drawCalls += s.drawCalls;
    triangles += s.triangles;
    vertices += s.vertices;
  }
  int shown = 0;
  for (Walker& w : walkers) shown += w.mover->GetSceneObject()->IsActiveInHierarchy();
  const double n = frames;
  std::printf("render: the demo level at %dx%d (%s renderer), %d walking units (%d active), %d frames after %d\n",
              width, height, display.RendererName().c_str(), kUnits, shown, frames, kWarmUp);
  std::printf("  simulation    %8.3f ms/frame   our heap allocations %6.2f/frame\n", sim / n * 1000, static_cast<double>(simAllocs) / n);
  std::printf("  drawing       %8.3f ms/frame   our heap allocations %6.2f/frame\n", draw / n * 1000, static_cast<double>(drawAllocs) / n);
  std::printf("    collecting and sorting %8.3f ms, the display rasterizing %8.3f ms\n", collect / n * 1000,
              submit / n * 1000);
  std::printf("  frame         %8.3f ms  (%.0f frames a second)\n", (sim + draw) / n * 1000, n / (sim + draw));
  if (CountingAllHeapAllocations())
    std::printf("  all heap allocations (libraries too): simulation %.2f/frame, drawing %.2f/frame\n",
                static_cast<double>(simAll) / n, static_cast<double>(drawAll) / n);
  std::printf("  draw calls    %8.1f /frame   triangles %9.1f /frame   vertices %9.1f /frame\n",
              static_cast<double>(drawCalls) / n, static_cast<double>(triangles) / n, static_cast<double>(vertices) / n);
  Engine::Catalog::SetCurrent(nullptr);
  return 0;
}
