#pragma once
// Helpers shared by the geometry tests: plain nodes and edges, a fixture
// with the geometry types registered, and independent measures of meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <clipper.hpp>
#include <cmath>

#include "engine/render/mesh.h"
#include "geometry/i_edge.h"
#include "geometry/i_node.h"
#include "geometry/points.h"
#include "geometry/polygon.h"
#include "geometry/register_types.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {

using Engine::Vector2;
using Geometry::Points;

struct PlainNode final : Geometry::INode {
  Vector2 position;
  float width = 1;
  PlainNode(Vector2 p, float w) : position(p), width(w) {}
  Vector2 GetPosition() const override { return position; }
  float GetWidth() const override { return width; }
};

struct PlainEdge final : Geometry::IEdge {
  Geometry::INode* first;
  Geometry::INode* second;
  PlainEdge(Geometry::INode* a, Geometry::INode* b) : first(a), second(b) {}
  Geometry::INode* GetFirst() const override { return first; }
  Geometry::INode* GetSecond() const override { return second; }
};

class GeometryWorld : public TestWorld {
 protected:
  GeometryWorld() { Geometry::RegisterGeometryTypes(); }
};

// Axis-aligned rectangle, counter-clockwise.
inline Points Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
inline Points Reversed(Points p) { return {p.rbegin(), p.rend()}; }

// Signed area of triangle (a, b, c) in the ground plane (x, z): negative
// when it runs clockwise, as upward-facing mesh triangles do.
inline float GroundArea(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Vector3& c) {
  return 0.5f * ((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
}

struct MeshStats {
  double area = 0;       // sum of the ground areas of all triangles (clockwise counts positive)
  int clockwise = 0;     // triangles facing up
  int counterClockwise = 0;
};
inline MeshStats Measure(const Engine::Mesh& mesh) {
  MeshStats s;
  const auto& v = mesh.Vertices();
  const auto& t = mesh.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    float a = GroundArea(v[t[i]], v[t[i + 1]], v[t[i + 2]]);
    s.area -= a;
    if (a < 0) ++s.clockwise;
    if (a > 0) ++s.counterClockwise;
  }
  return s;
}

// Area of a ring measured by the clipper. Coordinates are rounded to the
// clipper's grid (not truncated as the geometry code does), so rings that
// came out of the clipper measure exactly what it made.
inline double ClipperArea(const Points& ring) {
  ClipperLib::Path path;
  for (Vector2 p : ring) path.emplace_back(std::llround(p.x * 1000.0), std::llround(p.y * 1000.0));
  return std::fabs(ClipperLib::Area(path)) / 1e6;
}

// The centroids of a mesh's triangles in the ground plane.
inline Points Centroids(const Engine::Mesh& mesh) {
  Points out;
  const auto& v = mesh.Vertices();
  const auto& t = mesh.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Engine::Vector3 c = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
    out.push_back(c.XZ());
  }
  return out;
}

// How far a mesh is from covering exactly the given polygons (even-odd, holes
// open): the area of the symmetric difference between the union of its
// triangles and the polygons, measured by the clipper on a fine grid. With
// the triangles' summed area equal to the polygons' area, 0 here also means
// no two triangles overlap.
inline double CoverageError(const Engine::Mesh& mesh, const std::vector<Geometry::Polygon>& polygons) {
  constexpr double kGrid = 1e6;
  auto toPath = [](const Points& ring) {
    ClipperLib::Path path;
    for (Vector2 p : ring) path.emplace_back(std::llround(p.x * kGrid), std::llround(p.y * kGrid));
    return path;
  };
  ClipperLib::Clipper unite;
  const auto& v = mesh.Vertices();
  const auto& t = mesh.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    unite.AddPath(toPath({v[t[i]].XZ(), v[t[i + 1]].XZ(), v[t[i + 2]].XZ()}), ClipperLib::ptSubject, true);
  ClipperLib::Paths covered;
  unite.Execute(ClipperLib::ctUnion, covered, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::Clipper diff;
  diff.AddPaths(covered, ClipperLib::ptSubject, true);
  for (const Geometry::Polygon& p : polygons) {
    diff.AddPath(toPath(p.polygon.points), ClipperLib::ptClip, true);
    for (const Geometry::Contour& h : p.holes) diff.AddPath(toPath(h.points), ClipperLib::ptClip, true);
  }
  ClipperLib::Paths rest;
  diff.Execute(ClipperLib::ctXor, rest, ClipperLib::pftNonZero, ClipperLib::pftEvenOdd);
  double area = 0;
  for (const auto& path : rest) area += ClipperLib::Area(path);
  return std::fabs(area) / (kGrid * kGrid);
}

// The even-odd area of polygons with their holes.
inline double PolygonsArea(const std::vector<Geometry::Polygon>& polygons) {
  double area = 0;
  for (const Geometry::Polygon& p : polygons) {
    area += ClipperArea(p.polygon.points);
    for (const Geometry::Contour& h : p.holes) area -= ClipperArea(h.points);
  }
  return area;
}

}  // namespace Varnok::Testing
