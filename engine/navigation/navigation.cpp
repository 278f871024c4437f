/*
 * Keeps one navigation mesh for the current engine, built from the registered sources, and
 * forwards queries to it. Sources register when enabled, or earlier through SceneReady, and leave
 * when disabled; such a change marks the mesh dirty and the next query rebuilds it, while
 * SceneReady rebuilds at once. All of this state sits in a single NavigationWorld, which is
 * emptied when its engine shuts down or another becomes current.
 */
#include "engine/navigation/navigation.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fmt/format.h>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/navigation/nav_mesh_build_input.h"
#include "engine/navigation/nav_mesh_source.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(NavMeshSource)

namespace {

// The sources and the mesh of the current engine; emptied when it shuts down.
struct NavigationWorld {
  const Engine* engine = nullptr;
  std::vector<Ref<NavMeshSource>> sources;
  std::unique_ptr<NavMesh> mesh;
  // Set when a source is added or removed. Rebuild clears it at its start, so a failed build is
  // not repeated on each query.
  bool dirty = false;
  int builds = 0;
  double lastBuildSeconds = 0;

  static NavigationWorld& Instance() {
    // Never destroyed: sources may outlive static destruction order.
    static NavigationWorld* world = [] {
      auto* w = new NavigationWorld();
      Engine::ShuttingDown().Add(Delegate<Engine&>(&NavigationWorld::OnShuttingDown));
      return w;
    }();
    return *world;
  }
  // The world of the current engine (a new engine starts with an empty one).
  static NavigationWorld& Get() {
    NavigationWorld& w = Instance();
    if (w.engine != Engine::TryCurrent()) w.Reset(Engine::TryCurrent());
    return w;
  }
  static void OnShuttingDown(Engine& e) {
    NavigationWorld& w = Instance();
    // The shutdown of an engine other than the one this state belongs to changes nothing.
    if (w.engine == &e) w.Reset(nullptr);
  }

  void Reset(const Engine* current) {
    engine = current;
    sources.clear();
    mesh.reset();
    dirty = false;
    builds = 0;
    lastBuildSeconds = 0;
  }

  bool Has(const NavMeshSource* s) const {
    return std::any_of(sources.begin(), sources.end(), [s](const Ref<NavMeshSource>& r) { return r.Get() == s; });
  }
  void Add(NavMeshSource* s) {
    // A source found by SceneReady registers again when it is enabled. Leaving dirty alone for a
    // duplicate spares a second build of the same mesh.
    if (Has(s)) return;
    sources.emplace_back(s);
    dirty = true;
  }
  void Remove(const NavMeshSource* s) {
    auto it = std::find_if(sources.begin(), sources.end(), [s](const Ref<NavMeshSource>& r) { return r.Get() == s; });
    if (it == sources.end()) return;
    sources.erase(it);
    dirty = true;
  }

  void Rebuild() {
    dirty = false;
    mesh.reset();
    sources.erase(std::remove_if(sources.begin(), sources.end(), [](const Ref<NavMeshSource>& r) { return !r.Get(); }),
                  sources.end());
    if (sources.empty()) return;
    auto begin = std::chrono::steady_clock::now();
    // One input is shared by all sources. Its cellSize starts at 0, and as CollectAreas may lower
    // it but not raise it, requests for 0.3 and 0.2 end at 0.2.
    NavMeshBuildInput input;
    SceneObject* context = sources.front().Get()->GetSceneObject();
    for (const Ref<NavMeshSource>& r : sources) {
      NavMeshSource* s = r.Get();
      // A source that throws is logged and the loop goes on, so the others still contribute.
      try {
        s->CollectAreas(input);
      } catch (const std::exception& e) {
        Log::Error(fmt::format("navigation data of '{}' skipped: {}", s->GetSceneObject()->GetName(), e.what()),
                   s->GetSceneObject());
      }
    }
    std::string error;
    mesh = NavMesh::Build(input, &error);
    // Failed builds count too, and the time includes collecting the areas.
    ++builds;
    lastBuildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!mesh) Log::Error("no navigation mesh: " + error, context);
  }
};

void CollectSources(SceneObject& obj, std::vector<NavMeshSource*>& out) {
  // An inactive object ends the descent, so its children are left out even if they are active
  // themselves.
  if (!obj.IsActiveSelf()) return;
  for (Component* c : obj.Components())
    if (c->GetType().IsA(NavMeshSource::StaticType())) {
      auto* s = static_cast<NavMeshSource*>(c);
      if (s->IsEnabled()) out.push_back(s);
    }
  for (Transform* child : obj.GetTransform().Children()) CollectSources(*child->GetSceneObject(), out);
}

}  // namespace

void NavMeshSource::OnEnable() { Navigation::Register(this); }
void NavMeshSource::OnDisable() { Navigation::Unregister(this); }

void Navigation::Register(NavMeshSource* source) { NavigationWorld::Get().Add(source); }
void Navigation::Unregister(NavMeshSource* source) { NavigationWorld::Get().Remove(source); }

void Navigation::SceneReady(Scene& scene) {
  std::vector<NavMeshSource*> found;
  for (SceneObject* root : scene.GetRootObjects()) CollectSources(*root, found);
  // Without sources in this scene the present mesh stays as it is. Otherwise the rebuild covers
  // this scene's sources together with those already registered.
  if (found.empty()) return;
  NavigationWorld& w = NavigationWorld::Get();
  for (NavMeshSource* s : found) w.Add(s);
  w.Rebuild();
}

// Several changes between two queries cost one rebuild. The result is null when there is no mesh,
// and it must not be kept, since a later rebuild or change of engine destroys the mesh.
const NavMesh* Navigation::Current() {
  NavigationWorld& w = NavigationWorld::Get();
  if (w.dirty) w.Rebuild();
  return w.mesh.get();
}

bool Navigation::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
  const NavMesh* mesh = Current();
  if (!mesh) {
    hit = NavMeshHit{};
    return false;
  }
  return mesh->SamplePosition(source, hit, maxDistance, areaMask);
}

bool Navigation::CalculatePath(Vector3 from, Vector3 to, int32_t areaMask, NavMeshPath& path) {
  const NavMesh* mesh = Current();
  if (!mesh) {
    path.Clear();
    return false;
  }
  return mesh->CalculatePath(from, to, areaMask, path);
}

int Navigation::BuildCount() { return NavigationWorld::Get().builds; }
double Navigation::LastBuildSeconds() { return NavigationWorld::Get().lastBuildSeconds; }

}  // namespace Varnok::Engine
