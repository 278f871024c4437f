/*
 * Turns a level's named areas into triangles for the navigation mesh. CheckLoaded tests the
 * settings, while CollectAreas walks the entries in order, taking the polygons given in place
 * first, then those of the regions, then the road outlines. They all go through AddPolygon, which
 * joins holes to the contour and triangulates the result. A road without a usable outline, or a
 * polygon with a hole that cannot be joined, is logged and left out while the rest still go in.
 */
#include "geometry/navigation_data.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_build_input.h"
#include "engine/scene/scene_object.h"
#include "geometry/network.h"
#include "geometry/region_body.h"
#include "geometry/region_combination.h"
#include "geometry/triangulator.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(NavigationData, "Varnok.Geometry.NavigationData")

Engine::LoadProblem NavigationData::CheckLoaded() const {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(cellSize >= 0.01f && cellSize <= 10.0f))
    return {"cellSize", fmt::format("must be between 0.01 and 10, got {}", cellSize)};
  for (size_t i = 0; i < areas.size(); ++i)
    if (Engine::NavMesh::GetAreaFromName(areas[i].area) < 0)
      return {fmt::format("areas[{}].area", i),
              fmt::format("unknown area '{}': expected \"Ground\", \"Road\" or \"Water\"", areas[i].area)};
  return {};
}

bool NavigationData::AddPolygon(Engine::NavMeshBuildInput& input, int area, const Polygon& polygon,
                                std::string_view what) {
  // A copy, because bridging works the holes into the outline and the source polygon must stay as
  // it was.
  Points outline = polygon.polygon.points;
  // Too few points to enclose an area: skipped without a warning and not counted as a failure.
  if (outline.size() < 3) return true;
  for (size_t h = 0; h < polygon.holes.size(); ++h)
    if (!RegionBody::Bridge(outline, polygon.holes, h)) {
      Engine::Log::Warning(fmt::format("navigation data '{}': {}: hole {} cannot be joined to its contour: the "
                                       "polygon is left out",
                                       GetSceneObject()->GetName(), what, h),
                           GetSceneObject());
      return false;
    }
  std::vector<int> triangles;
  // Unlike a failed bridge, this does not drop the polygon: the triangles that were found are
  // still added.
  if (!Triangulate(outline, triangles))
    Engine::Log::Warning(fmt::format("navigation data '{}': {} could not be fully triangulated",
                                     GetSceneObject()->GetName(), what),
                         GetSceneObject());
  input.AddTriangles(area, outline, triangles);
  return true;
}

void NavigationData::CollectAreas(Engine::NavMeshBuildInput& input) {
  // Several sources can share one input, and the finest cell size wins; 0 means none has been set
  // yet. Sources with 0.2 and then 0.1 leave 0.1.
  if (input.cellSize == 0.0f || cellSize < input.cellSize) input.cellSize = cellSize;
  Engine::SceneObject* self = GetSceneObject();
  for (const NavigationArea& entry : areas) {
    const int area = Engine::NavMesh::GetAreaFromName(entry.area);
    if (area < 0) {
      Engine::Log::Error(fmt::format("navigation data '{}': unknown area '{}'", self->GetName(), entry.area), self);
      continue;
    }
    for (size_t i = 0; i < entry.polygons.size(); ++i)
      AddPolygon(input, area, entry.polygons[i], fmt::format("{} polygon {}", entry.area, i));
    for (const Engine::Ref<Region>& r : entry.regions) {
      Region* region = r.Get();
      if (!region) continue;
      const std::string& name = region->GetSceneObject()->GetName();
      // A combined region may not have been combined yet when the level loads.
      if (auto* combination = region->GetComponent<RegionCombination>()) combination->Apply();
      // A network's polygons come from its edges, which may not have been
      // drawn yet when the level loads.
      std::vector<Polygon> drawn;
      // Points at the stored polygons unless a network supplies fresh ones; drawn is declared
      // outside the branch so that it outlives the pointer's use.
      const std::vector<Polygon>* polygons = &region->polygons;
      if (auto* network = dynamic_cast<Network*>(region)) {
        // No result means the edges are missing or unusable, and the stored polygons are used. An
        // empty list is a result, and replaces them with nothing.
        if (auto fresh = network->BuildPolygons()) {
          drawn = std::move(*fresh);
          polygons = &drawn;
        }
      }
      for (size_t i = 0; i < polygons->size(); ++i)
        AddPolygon(input, area, (*polygons)[i], fmt::format("region '{}' polygon {}", name, i));
    }
    for (const Engine::Ref<Path>& p : entry.paths) {
      Path* path = p.Get();
      if (!path) continue;
      Path::Outline outline;
      // A self-intersecting road is refused here as well, even though its outline has been filled
      // in.
      if (path->DrawOutline(outline) != Path::OutlineProblem::kNone) {
        Engine::Log::Warning(fmt::format("navigation data '{}': road '{}' has no outline: left out", self->GetName(),
                                         path->GetSceneObject()->GetName()),
                             self);
        continue;
      }
      Polygon road;
      road.polygon.points = std::move(outline.closed);
      AddPolygon(input, area, road, fmt::format("road '{}'", path->GetSceneObject()->GetName()));
    }
  }
}

}  // namespace Varnok::Geometry
