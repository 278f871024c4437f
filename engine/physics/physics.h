#pragma once
// Physics queries over the colliders of the current engine.
#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace Varnok::Engine {

class Collider;

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;  // along the ray; 0 when the ray starts inside the shape
  Vector3 point;
};

class Physics {
 public:
  static constexpr int kMaxOverlapResults = 200;
  static constexpr int32_t kAllLayers = -1;

  // Colliders whose shape overlaps the sphere (touching counts) and whose
  // object's layer is in layerMask, written to buffer (at most buffer.size());
  // returns the count. Results come in ascending instance id of the collider;
  // when more overlap than fit, the lowest ids are kept. Disabled colliders and
  // colliders of inactive objects are never found; an object with two
  // colliders in the sphere is reported twice. Allocates nothing.
  static int OverlapSphere(Vector3 centre, float radius, int32_t layerMask, std::span<Collider*> buffer);

  // Colliders whose shape the ray meets within maxDistance, on layers in
  // layerMask, nearest first (ties: ascending instance id), at most
  // buffer.size(); returns the count. Triggers are found too (pointer
  // picking uses them). Reads every collider: for input, not per step.
  static int RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, std::span<RaycastHit> buffer);

  // Colliders indexed right now (enabled, on active objects).
  static int ColliderCount();
};

}  // namespace Varnok::Engine
