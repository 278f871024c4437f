#pragma once
// Orientation tests for mesh building. Outlines that come from clipping lie
// on the clipper's grid (world units × 1000); on that grid the tests are
// exact, so a vertex that rests on another edge or a spike is seen as such
// however far from the origin it lies. Outlines off the grid (authored
// points, bridge points) use plain float arithmetic.
#include <vector>

#include "geometry/points.h"

namespace Varnok::Geometry {

class Orientation {
 public:
  // Exact when every point is a grid point.
  explicit Orientation(const Points& points);
  Orientation(const Points& outline, const std::vector<Points>& more);

  bool Exact() const { return exact_; }
  // Sign of (b - a) × (c - a): 1 for a left turn, -1 right, 0 collinear.
  int Turn(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c) const;
  // Sign of (b - a) · (c - b): whether a, b, c keep going the same way.
  int Onward(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c) const;

 private:
  bool exact_ = true;
};

}  // namespace Varnok::Geometry
