/*
 * Builds an object's local-to-world matrix from its local position, rotation and scale,
 * multiplying by each parent's matrix from the left, recursively up to the root.
 */
#include "engine/render/world_matrix.h"

#include "engine/scene/transform.h"

namespace Varnok::Engine {

WorldMatrix WorldMatrix::Of(const Transform& transform) {
  const Quaternion r = transform.GetLocalRotation();
  const Vector3 s = transform.GetLocalScale();
  WorldMatrix local{r * Vector3{s.x, 0, 0}, r * Vector3{0, s.y, 0}, r * Vector3{0, 0, s.z}, transform.GetLocalPosition()};
  const Transform* parent = transform.GetParent();
  return parent ? Of(*parent) * local : local;
}

}  // namespace Varnok::Engine
