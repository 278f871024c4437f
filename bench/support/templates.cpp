/*
 * Round-trips a JSON prefab through text into the engine's own document type, loads it against the
 * current catalog and places the resulting root in the engine's asset scene.
 */
#include "bench/support/templates.h"

#include "engine/data/catalog.h"
#include "engine/data/content_loader.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Bench {

Engine::SceneObject* MakeTemplate(Engine::Engine& engine, const nlohmann::json& prefab) {
  Engine::DataDocument doc = Engine::DataDocument::Parse(prefab.dump(), "(bench)");
  Engine::ContentLoader loader(Engine::Catalog::Current());
  Engine::SceneObject* root = loader.LoadPrefab(doc.Root(), "(bench)");
  Engine::SceneObjectFactory::AddRoot(engine.AssetScene(), *root);
  engine.MoveToScene(root, engine.AssetScene());
  return root;
}

}  // namespace Varnok::Bench
