/*
 * Moves points between float coordinates and the clipper's scaled integers, and runs clipping and
 * offsetting on them. Clip results come back as a tree, which is flattened into polygons with
 * holes.
 */
#include "geometry/clipping.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Varnok::Geometry::Utils {

namespace {
ClipperLib::cInt ToInt(float v) {
  double scaled = static_cast<double>(v) * kCoordMultiplier;
  // The clipper's full range; beyond it its arithmetic overflows.
  constexpr double kLimit = 4.6e18;
  // Must come before the cast, which is undefined for NaN, infinity or values out of range.
  if (!std::isfinite(scaled) || std::fabs(scaled) > kLimit)
    throw std::domain_error("coordinate " + std::to_string(v) + " cannot be clipped");
  return static_cast<ClipperLib::cInt>(scaled);  // truncates toward zero
}
}  // namespace

ClipperLib::IntPoint ToIntPoint(Engine::Vector2 p) { return ClipperLib::IntPoint(ToInt(p.x), ToInt(p.y)); }

ClipperLib::Path ToIntPoints(const Points& points) {
  ClipperLib::Path path;
  path.reserve(points.size());
  for (Engine::Vector2 p : points) path.push_back(ToIntPoint(p));
  return path;
}

Engine::Vector2 FromIntPoint(const ClipperLib::IntPoint& q) {
  return {static_cast<float>(static_cast<double>(q.X) / kCoordMultiplier),
          static_cast<float>(static_cast<double>(q.Y) / kCoordMultiplier)};
}

Points FromIntPoints(const ClipperLib::Path& path) {
  Points points;
  points.reserve(path.size());
  for (const ClipperLib::IntPoint& q : path) points.push_back(FromIntPoint(q));
  return points;
}

// Tree levels alternate between outer contours and holes, so whatever lies inside a hole is an
// outer contour again and gets its own polygon. Such islands are appended before the polygon
// around them.
void ParsePolygons(const ClipperLib::PolyNode& node, std::vector<Polygon>& list) {
  for (const ClipperLib::PolyNode* outer : node.Childs) {
    Polygon polygon;
    polygon.polygon.points = FromIntPoints(outer->Contour);
    for (const ClipperLib::PolyNode* hole : outer->Childs) {
      polygon.holes.push_back(Contour{FromIntPoints(hole->Contour)});
      ParsePolygons(*hole, list);
    }
    list.push_back(std::move(polygon));
  }
}

std::vector<Polygon> ClipToPolygons(ClipperLib::Clipper& clipper, ClipperLib::ClipType op) {
  ClipperLib::PolyTree tree;
  // Even-odd filling ignores contour direction; an area covered twice within one input counts as
  // outside.
  clipper.Execute(op, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  std::vector<Polygon> polygons;
  ParsePolygons(tree, polygons);
  return polygons;
}

std::optional<Points> Offset(const Points& points, float delta) {
  ClipperLib::ClipperOffset offset(2.0, 0.25);
  offset.AddPath(ToIntPoints(points), ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  // The delta needs the same scale as the path's integer coordinates.
  offset.Execute(solution, static_cast<double>(delta) * kCoordMultiplier);
  // Shrinking can remove the shape or split it; both give no result.
  if (solution.size() != 1) return std::nullopt;
  return FromIntPoints(solution[0]);
}

}  // namespace Varnok::Geometry::Utils
