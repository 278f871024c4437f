#pragma once
// Ray and Plane: a half-line and an infinite plane, for projecting screen
// points onto the ground.
#include <cmath>

#include "engine/core/math.h"

namespace Varnok::Engine {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The points p with Dot(normal, p) + distance = 0.
struct Plane {
  Vector3 normal{0, 1, 0};
  float distance = 0;
  constexpr Plane() = default;
  Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

  // Distance along the ray to the plane in `enter`. False when the ray runs
  // parallel to the plane (enter 0) or meets it behind its origin (enter is
  // then that negative distance).
  bool Raycast(const Ray& ray, float& enter) const {
    float a = Vector3::Dot(ray.direction, normal);
    float num = -Vector3::Dot(ray.origin, normal) - distance;
    if (FloatMath::Approximately(a, 0.0f)) {
      enter = 0.0f;
      return false;
    }
    enter = num / a;
    return enter > 0.0f;
  }
};

}  // namespace Varnok::Engine
