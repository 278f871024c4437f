/*
 * Draws a navigation mesh as SVG groups, one for each area in a fixed style table, and builds the
 * matching legend entries on the way. The caller supplies the functions from scene to page
 * coordinates, so the polygons land on the map drawn beneath them.
 */
#include "app/map_navmesh.h"

#include <fmt/format.h>

#include "engine/navigation/nav_mesh.h"

namespace Varnok::App {

namespace {
struct AreaStyle {
  int area;
  const char* fill;
  const char* stroke;
};
// Table order is both paint order and legend order. Polygons of an area not listed here are not
// drawn.
constexpr AreaStyle kStyles[] = {
    {Engine::NavMesh::kGroundArea, "#3f9e3f", "#1f5e1f"},
    {Engine::NavMesh::kRoadArea, "#e8902a", "#8a4f0c"},
    {Engine::NavMesh::kWaterArea, "#2a72d8", "#123f80"},
};
}  // namespace

NavMeshLayer DrawNavMesh(const Engine::NavMesh& mesh, const std::function<double(float)>& x,
                         const std::function<double(float)>& z) {
  NavMeshLayer layer;
  std::vector<Engine::NavMesh::Polygon> polygons = mesh.GetPolygons();
  for (const AreaStyle& style : kStyles) {
    const std::string name(Engine::NavMesh::GetAreaName(style.area));
    layer.svg += fmt::format("<g id=\"navmesh {}\">\n", name);
    int count = 0;
    for (const Engine::NavMesh::Polygon& p : polygons) {
      if (p.area != style.area) continue;
      ++count;
      std::string points;
      for (const auto& v : p.vertices) points += fmt::format("{:.1f},{:.1f} ", x(v.x), z(v.z));
      layer.svg += fmt::format(
          R"(<polygon points="{}" fill="{}" fill-opacity="0.45" stroke="{}" stroke-width="0.9" stroke-linejoin="round"/>)"
          "\n",
          points, style.fill, style.stroke);
    }
    layer.svg += "</g>\n";
    // Added even when the count is 0, so the legend shows that an area has no polygons.
    layer.legend.push_back({style.fill, style.stroke, fmt::format("navigation: {} ({} polygons)", name, count)});
  }
  return layer;
}

}  // namespace Varnok::App
