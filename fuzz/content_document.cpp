// Content documents as the loader reads them: a scene ({"objects": [...]})
// is loaded as the active scene, anything else as a prefab that is then
// instantiated; a few frames run either way. Seeds: content/scenes,
// content/prefabs.
#include <cstddef>
#include <cstdint>

#include "engine/core/data_node.h"
#include "engine/core/error.h"
#include "engine/data/catalog.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"
#include "fuzz/support/fuzz_world.h"

using namespace Varnok;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::WithEngine([&](Engine::Engine& engine) {
    try {
      Engine::DataDocument doc = Engine::DataDocument::Parse(Fuzz::AsText(data, size), "(fuzz)");
      Engine::DataNode root = doc.Root();
      Engine::ContentLoader loader(Engine::Catalog::Current());
      if (root.IsObject() && !root.Get("objects").IsMissing()) {
        engine.SetSceneSource([&](Engine::Scene& scene, const std::string&) { loader.LoadScene(root, "(fuzz)", scene); });
        engine.LoadSceneNow("fuzz", Engine::LoadSceneMode::Single);
      } else {
        Engine::SceneObject* tmpl = loader.LoadPrefab(root, "(fuzz)");
        Engine::SceneObjectFactory::AddRoot(engine.AssetScene(), *tmpl);
        engine.MoveToScene(tmpl, engine.AssetScene());
        Engine::Instantiate(*tmpl);
      }
      for (int i = 0; i < 3; ++i) engine.Tick(engine.Options().fixedStep);
    } catch (const Engine::ContentError&) {
      // Bad content is refused with a message: what must happen.
    }
  });
  return 0;
}
