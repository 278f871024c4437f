#pragma once
// Overlap tests between world shapes (touching counts as overlapping) and
// their axis-aligned bounds. Internal to the physics world.
#include "engine/physics/collider.h"

namespace Varnok::Engine::ShapeTests {

struct Bounds {
  Vector3 min, max;
};

Bounds BoundsOf(const WorldShape& shape);
bool SphereBox(Vector3 centre, float radius, const WorldShape& box);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// Every query candidate goes through this: the sphere case stays inline.
inline bool SphereOverlaps(const WorldShape& shape, Vector3 centre, float radius) {
  if (shape.kind == WorldShape::Kind::Box) return SphereBox(centre, radius, shape);
  float r = shape.radius + radius;
  return (shape.center - centre).SqrMagnitude() <= r * r;
}

inline bool BoundsOverlap(const Bounds& a, const Bounds& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace Varnok::Engine::ShapeTests
