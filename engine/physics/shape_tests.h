#pragma once
// Overlap tests between world shapes (touching counts as overlapping) and
// their axis-aligned bounds. Internal to the physics world.
#include "engine/physics/collider.h"

namespace Varnok::Engine::ShapeTests {

struct Bounds {
  Vector3 min, max;
};

Bounds BoundsOf(const WorldShape& shape);
bool SphereOverlaps(const WorldShape& shape, Vector3 centre, float radius);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

inline bool BoundsOverlap(const Bounds& a, const Bounds& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace Varnok::Engine::ShapeTests
