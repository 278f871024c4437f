#pragma once
// TransformLookup: named mount points inside templates ("Body/Head"). A mount
// point is read once per node instance: its local placement is cached under
// (node, path) and its scene object destroyed; later lookups place the cached
// values on the node. The cache is emptied whenever a scene is unloaded.
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace Varnok::Engine {
class Transform;
}

namespace Varnok {

struct TransformData {
  Engine::Vector3 position;     // world
  Engine::Quaternion rotation;  // world
  Engine::Vector3 scale{1, 1, 1};  // the mount point's local scale
};

class TransformLookup {
 public:
  // World placement of the mount point at `path` under transform; null for
  // an empty path, a missing node or a missing mount point.
  static std::optional<TransformData> Lookup(Engine::Transform* transform, std::string_view path);
  static void ClearCache();
  // Cached mount points (tests, diagnostics).
  static size_t CacheSize();
};

}  // namespace Varnok
