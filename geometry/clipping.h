#pragma once
// Conversions between ground-plane points and the integer coordinates of the
// polygon clipper (world units × 1000, truncated toward zero), the reading of
// clipping result trees, and polygon offsetting. Only sources that clip
// include this header.
#include <clipper.hpp>
#include <optional>
#include <vector>

#include "geometry/points.h"
#include "geometry/polygon.h"

namespace Varnok::Geometry::Utils {

inline constexpr double kCoordMultiplier = 1000.0;

// Throws std::domain_error for a coordinate that is not finite or does not
// fit the clipper's range.
ClipperLib::IntPoint ToIntPoint(Engine::Vector2 p);
ClipperLib::Path ToIntPoints(const Points& points);
Engine::Vector2 FromIntPoint(const ClipperLib::IntPoint& q);
Points FromIntPoints(const ClipperLib::Path& path);

// Appends the polygons of a result tree: each outer contour with its holes;
// islands inside a hole become polygons of their own, listed before the
// polygon that holds the hole.
void ParsePolygons(const ClipperLib::PolyNode& node, std::vector<Polygon>& list);

// Runs the clipper's operation (even-odd fill) into a result tree and returns
// its polygons. Rings may touch themselves and one another (a hole ring that
// passes a point twice); the region body's triangulation covers them exactly.
std::vector<Polygon> ClipToPolygons(ClipperLib::Clipper& clipper, ClipperLib::ClipType op);

// The closed polygon grown (delta > 0) or shrunk by delta world units with
// round joins; none unless the result is exactly one polygon.
std::optional<Points> Offset(const Points& points, float delta);

}  // namespace Varnok::Geometry::Utils
