#pragma once
// WorldMatrix: a transform's local-to-world mapping as one affine matrix
// (three axis columns and a translation), taken once per drawn object so
// its vertices cost a multiply-add each.
#include "engine/core/math.h"

namespace Varnok::Engine {

class Transform;

struct WorldMatrix {
  Vector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t;

  static WorldMatrix Of(const Transform& transform);
  Vector3 Point(Vector3 p) const { return x * p.x + y * p.y + z * p.z + t; }
  Vector3 Direction(Vector3 d) const { return x * d.x + y * d.y + z * d.z; }
  WorldMatrix operator*(const WorldMatrix& local) const {
    return {Direction(local.x), Direction(local.y), Direction(local.z), Point(local.t)};
  }
};

}  // namespace Varnok::Engine
