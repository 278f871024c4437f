#include "util/transform_lookup.h"

#include <map>
#include <string>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "util/scene_unload_hook.h"

namespace Varnok {

namespace {

struct LocalPlacement {
  Engine::Vector3 position;
  Engine::Quaternion rotation;
  Engine::Vector3 scale;
};

// Node instance id -> mount point path -> the mount point's local placement.
std::map<int32_t, std::map<std::string, LocalPlacement, std::less<>>>& Cache() {
  static std::map<int32_t, std::map<std::string, LocalPlacement, std::less<>>> cache;
  return cache;
}

}  // namespace

std::optional<TransformData> TransformLookup::Lookup(Engine::Transform* transform, std::string_view path) {
  if (!transform || path.empty()) return std::nullopt;
  HookSceneUnload();
  size_t slash = path.rfind('/');
  Engine::Transform* node = slash == std::string_view::npos ? transform : transform->Find(path.substr(0, slash));
  if (!node) return std::nullopt;

  auto& cache = Cache();
  auto nodeIt = cache.find(node->GetSceneObject()->GetInstanceID());
  if (nodeIt != cache.end()) {
    auto it = nodeIt->second.find(path);
    if (it != nodeIt->second.end()) {
      const LocalPlacement& p = it->second;
      return TransformData{node->TransformPoint(p.position), node->GetRotation() * p.rotation, p.scale};
    }
  }

  Engine::Transform* mount = transform->Find(path);
  // Only a marker that is a child of the node, below the transform, counts:
  // a path ending in "", "." or ".." names the node or an ancestor, which must
  // never be taken for a marker and destroyed.
  if (!mount || mount->GetParent() != node || !mount->IsChildOf(transform)) return std::nullopt;
  cache[node->GetSceneObject()->GetInstanceID()].emplace(
      std::string(path), LocalPlacement{mount->GetLocalPosition(), mount->GetLocalRotation(), mount->GetLocalScale()});
  TransformData data{mount->GetPosition(), mount->GetRotation(), mount->GetLocalScale()};
  // Read once: the marker leaves the hierarchy at the end of the frame.
  Engine::Object::Destroy(mount->GetSceneObject());
  return data;
}

void TransformLookup::ClearCache() { Cache().clear(); }

size_t TransformLookup::CacheSize() {
  size_t n = 0;
  for (const auto& [id, paths] : Cache()) n += paths.size();
  return n;
}

}  // namespace Varnok
