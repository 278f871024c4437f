#pragma once
// A readable JSON dump of object trees, in the content format's shape:
// header, transform and every component's serialised fields. References
// read as content does: an object of the dumped trees by its path, another
// asset by its address (with the path below its root).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Varnok::Engine {

class Catalog;
class SceneObject;

struct DumpOptions {
  const Catalog* catalog = nullptr;  // names assets by address
  // Prefab instances by instance id (Catalog::NoteInstances); with
  // `expandPrefabs` off they stay collapsed to their prefab, name and place.
  const std::map<int32_t, std::string>* instances = nullptr;
  bool expandPrefabs = true;
  // Only the object at this path (and what is below it); ContentError when
  // there is none.
  std::string only;
};

// A prefab: paths start below its root ("" is the root).
std::string DumpTree(const SceneObject& root, const DumpOptions& options = {});
// A scene's roots: paths start with a root's name.
std::string DumpTrees(const std::vector<SceneObject*>& roots, const DumpOptions& options = {});

}  // namespace Varnok::Engine
