// A level's navigation data: a prefab whose objects carry NavigationData (and
// the regions and roads it names) is instantiated, which builds the
// navigation mesh; nearest points and paths are then asked across the
// mesh's area. An answer must keep its promises: a hit lies on the ground
// within the reach asked for, a path has at most kMaxCorners corners, all
// finite. Seeds: the map of content/scenes/level_demo and a meadow cut by a
// river and a road (fuzz_seeds).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/data_node.h"
#include "engine/core/error.h"
#include "engine/data/catalog.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/navigation.h"
#include "engine/scene/scene_object.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;
using Engine::NavMesh;
using Engine::Vector3;

namespace {

bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A 5 x 5 grid over [-20, 20]^2 (the demo map's extent) with every mask.
void Ask() {
  const int32_t masks[] = {NavMesh::kAllAreas, NavMesh::AreaBit(NavMesh::kGroundArea),
                           NavMesh::AreaBit(NavMesh::kWaterArea), NavMesh::AreaBit(NavMesh::kRoadArea)};
  Engine::NavMeshPath path;
  for (int i = 0; i < 25; ++i) {
    const Vector3 at{-20.0f + 10.0f * static_cast<float>(i % 5), 0.0f, -20.0f + 10.0f * static_cast<float>(i / 5)};
    const Vector3 to{-at.z, 0.0f, at.x};
    for (int32_t mask : masks) {
      Engine::NavMeshHit hit;
      if (Engine::Navigation::SamplePosition(at, hit, 4.0f, mask)) {
        if (!Finite(hit.position) || hit.position.y != 0.0f || !(hit.distance <= 4.0f)) __builtin_trap();
      }
      if (Engine::Navigation::CalculatePath(at, to, mask, path)) {
        if (path.CornerCount() < 1 || path.CornerCount() > Engine::NavMeshPath::kMaxCorners) __builtin_trap();
        for (Vector3 p : path.Corners())
          if (!Finite(p)) __builtin_trap();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WithEngine([&](Engine::Engine& engine) {
    try {
      Engine::DataDocument doc = Engine::DataDocument::Parse(Fuzz::AsText(data, size), "(fuzz)");
      Engine::ContentLoader loader(Engine::Catalog::Current());
      Engine::SceneObject* tmpl = loader.LoadPrefab(doc.Root(), "(fuzz)");
      Engine::SceneObjectFactory::AddRoot(engine.AssetScene(), *tmpl);
      engine.MoveToScene(tmpl, engine.AssetScene());
      Engine::Instantiate(*tmpl);
      Ask();
    } catch (const Engine::ContentError&) {
      // Bad content is refused with a message: what must happen.
    }
  });
  return 0;
}
