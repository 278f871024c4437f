#pragma once
// Builds scene-object trees from content documents (docs/data-format.md).
// Trees are built without life-cycle callbacks; the caller places them in a
// scene or keeps them as templates. Every error names the file, the object
// path and the field.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/data_node.h"

namespace Varnok::Engine {

class Catalog;
class LoadContext;
struct PendingRef;
class Object;
class Scene;
class SceneObject;

class ContentLoader {
 public:
  // With `problems`, loading records every problem there and builds what it
  // can (LoadContext::CollectProblems).
  explicit ContentLoader(Catalog* catalog, std::vector<std::string>* problems = nullptr)
      : catalog_(catalog), problems_(problems) {}

  // A prefab document: one object tree. References resolve from its root.
  SceneObject* LoadPrefab(const DataNode& root, const std::string& file);
  // The same; `built` sees the tree once its objects exist, before its
  // references resolve (so that other files may reference it meanwhile).
  SceneObject* LoadPrefab(const DataNode& root, const std::string& file, const std::function<void(SceneObject*)>& built);
  // Resolves the context's pending references, all of which must name other
  // assets (data assets reference no objects by path).
  void ResolveAssetReferences(LoadContext& ctx);
  // A scene document {"objects": [...]}: the trees become the scene's roots.
  void LoadScene(const DataNode& root, const std::string& file, Scene& scene);
 private:
  SceneObject* BuildObject(const DataNode& node, LoadContext& ctx, const std::string& path, Scene* scene,
                           const std::string& slot);
  void LoadComponents(SceneObject& obj, const DataNode& list, LoadContext& ctx, bool patch);
  // tag, layer, active, transform and components of an object entry.
  void ApplyMembers(SceneObject& obj, const DataNode& node, LoadContext& ctx, bool patch);
  // One entry of a prefab instance's "patches": the members above for the
  // object at its "path" below the instance's root.
  void ApplyPatch(SceneObject& root, const DataNode& entry, LoadContext& ctx, const std::string& rootPath, size_t index);
  void Resolve(LoadContext& ctx, const std::vector<SceneObject*>& roots, bool prefab);
  void ResolveAsset(PendingRef& ref);

  Catalog* catalog_;
  std::vector<std::string>* problems_;
};

}  // namespace Varnok::Engine
