#pragma once
// NavigationData: the walkable areas of a level for its navigation mesh.
// Each entry names an area ("Ground", "Road" or "Water") and what covers it:
// regions (their polygons; a network's are drawn from its edges), roads
// (their outlines) and polygons given in place. Every polygon is triangulated
// as the region meshes are (holes bridged, then ear clipping) and handed to
// the navigation mesh, which is built when the level loads.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/navigation/nav_mesh_source.h"
#include "geometry/path.h"
#include "geometry/polygon.h"
#include "geometry/region.h"

namespace Varnok::Geometry {

struct NavigationArea {
  std::string area;  // "Ground", "Road" or "Water"
  std::vector<Engine::Ref<Region>> regions;
  std::vector<Engine::Ref<Path>> paths;
  std::vector<Polygon> polygons;

  template <class V>
  void Fields(V& v) {
    v("area", area);
    v("regions", regions);
    v("paths", paths);
    v("polygons", polygons);
  }
};

class NavigationData final : public Engine::NavMeshSource {
  VARNOK_OBJECT(NavigationData, Engine::NavMeshSource)
 public:
  // World units per rasterised cell: smaller follows outlines more closely
  // and builds more slowly.
  float cellSize = 0.2f;
  std::vector<NavigationArea> areas;

  void CollectAreas(Engine::NavMeshBuildInput& input) override;
  Engine::LoadProblem CheckLoaded() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("cellSize", cellSize);
    v("areas", areas);
  }

 private:
  // Triangulates one polygon into the input; false (with a warning) when a
  // hole cannot be joined to its contour.
  bool AddPolygon(Engine::NavMeshBuildInput& input, int area, const Polygon& polygon, std::string_view what);
};

}  // namespace Varnok::Geometry
