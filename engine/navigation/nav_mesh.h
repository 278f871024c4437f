#pragma once
// NavMesh: a navigation mesh over the flat ground plane (y = 0), built with
// Recast from triangles of the named walkable areas and queried with Detour.
//
// Areas: "Ground" is 1, "Water" 2 and "Road" 3; an area mask has the bit
// (1 << id) of each area it admits, and -1 admits all. Where areas overlap,
// the higher id wins: a road over a river is a bridge, a river over the
// ground cuts it. The same input always builds the same mesh and answers.
// Queries reuse one Detour query object and fixed buffers: after the first
// query they allocate nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/navigation/nav_mesh_path.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace Varnok::Engine {

struct NavMeshBuildInput;

class NavMesh {
 public:
  static constexpr int32_t kAllAreas = -1;
  static constexpr int kGroundArea = 1;
  static constexpr int kWaterArea = 2;
  static constexpr int kRoadArea = 3;
  // Height of one voxel of the rasterised ground.
  static constexpr float kCellHeight = 0.125f;
  // How far (across the ground, and up or down) a path's ends may lie from
  // the mesh; callers that need a larger reach sample the ends first.
  static constexpr float kPathEndTolerance = 0.5f;
  static constexpr int kMaxPathPolygons = 1024;

  // The id of "Ground", "Water" or "Road"; -1 for any other name.
  static int GetAreaFromName(std::string_view name);
  // "Ground", "Water", "Road", or "" for an unknown id.
  static std::string_view GetAreaName(int area);
  static constexpr int32_t AreaBit(int area) { return int32_t{1} << area; }

  // Null, with the reason in *error, when the input has nothing walkable or
  // cannot be built.
  static std::unique_ptr<NavMesh> Build(const NavMeshBuildInput& input, std::string* error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The nearest point of an area in areaMask whose straight-line (3-D)
  // distance from source is at most maxDistance.
  bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int32_t areaMask) const;
  // A path over the areas of areaMask. True when a complete or a partial
  // path (ending at the reachable point nearest the goal) was found; false,
  // with PathInvalid, when an end is not within kPathEndTolerance of the
  // mesh. Corners run from the start (first) to the end.
  bool CalculatePath(Vector3 from, Vector3 to, int32_t areaMask, NavMeshPath& path) const;

  // The mesh's polygons, for tools that draw it.
  struct Polygon {
    int area = 0;
    std::vector<Vector3> vertices;
  };
  std::vector<Polygon> GetPolygons() const;
  int PolygonCount() const;
  float CellSize() const { return cellSize_; }

 private:
  NavMesh() = default;
  void SetFilter(int32_t areaMask) const;

  float cellSize_ = 0;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  // Query scratch, sized once.
  mutable std::vector<uint32_t> polys_;
  mutable std::vector<float> straight_;
};

}  // namespace Varnok::Engine
