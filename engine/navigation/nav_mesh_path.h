#pragma once
// The answers of navigation queries: a nearest walkable point, and a path as
// its corner points with whether it reaches its goal.
#include <vector>

#include "engine/core/math.h"

namespace Varnok::Engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshHit {
  Vector3 position;
  float distance = 0;  // straight-line distance from the query point
  int area = 0;
  bool hit = false;
};

// Corner points from the start to the end of a path (the start first). A
// path object keeps its storage between queries, so reusing one allocates
// nothing.
class NavMeshPath {
 public:
  static constexpr int kMaxCorners = 256;

  NavMeshPath() { corners_.reserve(kMaxCorners); }

  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  const std::vector<Vector3>& Corners() const { return corners_; }
  int CornerCount() const { return static_cast<int>(corners_.size()); }
  void Clear() {
    corners_.clear();
    status = NavMeshPathStatus::PathInvalid;
  }

 private:
  friend class NavMesh;
  std::vector<Vector3> corners_;
};

}  // namespace Varnok::Engine
