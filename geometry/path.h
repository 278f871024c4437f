#pragma once
// Path: a road on the map, a chain of nodes joined by a cubic spline. Units
// walk it as waypoint lists sampled along the spline, one per lane (a
// lateral offset in multiples of the local half-width: 0 the centre line,
// +1 the right edge, -1 the left edge, looking along the direction of
// travel). On start it builds its road meshes for the children "body",
// "rightBorder" and "leftBorder".
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"
#include "geometry/cubic_spline.h"
#include "geometry/node.h"

namespace Varnok::Geometry {

// A lane's waypoints, shared by every caller and never changed: a mover that
// needs a different route makes its own list.
using WayPoints = std::shared_ptr<const Points>;

class Path final : public Engine::Behaviour {
  VARNOK_OBJECT(Path, Engine::Behaviour)
 public:
  std::vector<Engine::Ref<Node>> nodes;
  float sampleInterval = 1.0f;
  float borderPatternLength = 1.0f;
  float borderPatternWidth = 1.0f;

  // The lane's waypoints, computed on the first request for this exact
  // offset and cached for the path's life. Fewer than two nodes, a missing
  // node or a non-positive sample interval give an empty list.
  WayPoints GetWayPoints(float offset);

  // The road's edges (offsets +1 and -1, the left one reversed so that it
  // runs back from the last node) and its closed outline: the right edge
  // forward, then the left edge back.
  struct Outline {
    Points right, left, closed;
  };
  enum class OutlineProblem { kNone, kTooFewNodes, kBadInterval, kSelfIntersecting };
  OutlineProblem DrawOutline(Outline& out) const;

  // Builds the road's body and border meshes (run on start).
  void Render();
  // Each adds the mesh to the path's meshes and returns it.
  Engine::Mesh* CreateBodyMesh(const Points& outline);
  Engine::Mesh* CreateBorderMesh(const Points& polyline);

  const ISplineFactory& GetSplineFactory() const { return splineFactory_; }
  const std::vector<std::unique_ptr<Engine::Mesh>>& Meshes() const { return meshes_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("nodes", nodes);
    v("sampleInterval", sampleInterval);
    v("borderPatternLength", borderPatternLength);
    v("borderPatternWidth", borderPatternWidth);
  }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Orders every float, NaN after all others, so any offset is a valid key.
  struct OffsetLess {
    bool operator()(float a, float b) const { return a < b || (std::isnan(b) && !std::isnan(a)); }
  };
  // The nodes as spline nodes; false when one is missing.
  bool CollectNodes(std::vector<INode*>& out) const;

  CubicSplineFactory splineFactory_;
  std::vector<std::unique_ptr<Engine::Mesh>> meshes_;
  std::map<float, WayPoints, OffsetLess> wayPointsCache_;
};

}  // namespace Varnok::Geometry
