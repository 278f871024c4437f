/*
 * Turns each polygon into one closed outline, cuts it into triangles and shows all polygons as a
 * single mesh. Render starts with BeginRender, which takes the old mesh away, so an early return
 * leaves the holder empty. Bridge rewrites the outline in place, so a later hole may be joined to
 * an edge that came from an earlier one. A hole that cannot be joined abandons the whole mesh,
 * while an outline that cannot be fully triangulated only logs a warning and keeps the triangles
 * found.
 */
#include "geometry/region_body.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "geometry/hole_joining.h"
#include "geometry/mesh_building.h"
#include "geometry/triangulator.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

VARNOK_DEFINE_TYPE_NAMED(RegionBody, "Varnok.Geometry.RegionBody")

namespace {

// Holes already bridged still count as obstacles, although their edges are part of the outline by
// then. The hole's own edges are skipped because the ray starts on them.
bool RayBlocked(Vector2 from, Vector2 to, const std::vector<Contour>& holes, size_t self) {
  for (size_t h = 0; h < holes.size(); ++h) {
    if (h == self) continue;
    const Points& ring = holes[h].points;
    for (size_t k = 0; k < ring.size(); ++k)
      if (Utils::Intersect(from, to, ring[k], ring[(k + 1) % ring.size()], true)) return true;
  }
  return false;
}

// The outline edge the ray meets first, and where; -1 when none. Where two
// edges are met at the same point (the two sides of an earlier bridge), the
// one with the ray's start on its inner side is taken.
int FirstCrossing(Vector2 from, Vector2 to, const Points& outline, Vector2& at) {
  Vector2 r = to - from;
  // The sign makes a positive result from faces mean the inner side for either winding of the
  // outline.
  float inner = Utils::SignedArea(outline) > 0.0f ? 1.0f : -1.0f;
  auto faces = [&](size_t k) {
    Vector2 a = outline[k], b = outline[(k + 1) % outline.size()];
    return inner * Utils::Cross(b - a, from - a) > 0.0f;
  };
  int best = -1;
  float bestT = std::numeric_limits<float>::infinity();
  for (size_t k = 0; k < outline.size(); ++k) {
    Vector2 a = outline[k], b = outline[(k + 1) % outline.size()];
    Vector2 s = b - a;
    float denom = Utils::Cross(r, s);
    // A parallel edge would divide by zero. If it lies along the ray, its neighbours still report
    // the shared end points, since u may be exactly 0 or 1.
    if (denom == 0.0f) continue;
    // Solves from + r * t = a + s * u. With from (2, 5), r (-1000, 0) and the edge (0, 10) to (0,
    // 0), t is 20 / 10000 = 0.002 and u is 0.5, so the crossing is at (0, 5).
    float t = Utils::Cross(a - from, s) / denom;
    float u = Utils::Cross(a - from, r) / denom;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) continue;
    // A tie implies an earlier hit, because t is at most 1 and bestT starts at infinity, so best
    // is a valid index here.
    if (t < bestT || (t == bestT && !faces(static_cast<size_t>(best)) && faces(k))) {
      bestT = t;
      best = static_cast<int>(k);
      at = from + r * t;
    }
  }
  return best;
}

}  // namespace

// The outline is replaced only on success; a false return leaves it as it was. An empty hole
// counts as joined.
bool RegionBody::Bridge(Points& outline, const std::vector<Contour>& holes, size_t index) {
  Points hole = holes[index].points;
  if (hole.empty()) return true;
  // Walk the hole against the outline's turn so the bridged ring stays simple.
  if ((Utils::SignedArea(hole) > 0.0f) == (Utils::SignedArea(outline) > 0.0f)) std::reverse(hole.begin(), hole.end());

  // A ray leaving an extreme point outwards cannot cross the hole's own edges. Ties keep the
  // lowest index.
  auto extreme = [&hole](auto better) {
    size_t best = 0;
    for (size_t k = 1; k < hole.size(); ++k)
      if (better(hole[k], hole[best])) best = k;
    return best;
  };
  const size_t candidates[4] = {
      extreme([](Vector2 a, Vector2 b) { return a.x < b.x; }),  // leftmost, ray toward -x
      extreme([](Vector2 a, Vector2 b) { return a.x > b.x; }),  // rightmost, toward +x
      extreme([](Vector2 a, Vector2 b) { return a.y > b.y; }),  // topmost, toward +y
      extreme([](Vector2 a, Vector2 b) { return a.y < b.y; }),  // lowest, toward -y
  };
  const Vector2 directions[4] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
  for (int d = 0; d < 4; ++d) {
    size_t j = candidates[d];
    Vector2 from = hole[j];
    Vector2 to = from + directions[d] * kInfiniteDistance;
    if (RayBlocked(from, to, holes, index)) continue;
    Vector2 join;
    int edge = FirstCrossing(from, to, outline, join);
    // The first unblocked ray decides: if it misses the outline, the remaining directions are not
    // tried.
    if (edge < 0) return false;
    Points bridged;
    bridged.reserve(outline.size() + hole.size() + 3);
    bridged.insert(bridged.end(), outline.begin(), outline.begin() + edge + 1);
    bridged.push_back(join);
    // The loop runs one step past the hole's size to return to its starting point before going
    // back over the bridge. With edge 1, j = 0 and four points in each ring, the result is o0 o1 J
    // h0 h1 h2 h3 h0 J o2 o3, 11 points.
    for (size_t k = 0; k <= hole.size(); ++k) bridged.push_back(hole[(j + k) % hole.size()]);
    bridged.push_back(join);
    bridged.insert(bridged.end(), outline.begin() + edge + 1, outline.end());
    outline = std::move(bridged);
    return true;
  }
  return false;
}

void RegionBody::Render(const std::vector<Polygon>& polygons, float) {
  Engine::MeshHolder* holder = BeginRender();
  if (!holder) return;
  MeshData data;
  for (size_t p = 0; p < polygons.size(); ++p) {
    const Polygon& polygon = polygons[p];
    // Rings that touch one another, as clipping results can have, are joined
    // left to right: the ray bridges would refuse them. Those joins also take
    // over when a bridged outline cannot be cut into ears.
    bool joinedLeftToRight = !polygon.holes.empty() && RingsTouch(polygon);
    Points outline = polygon.polygon.points;
    // The hole count stands for "none failed" and also keeps the bridging loop running. The
    // left-to-right join handles all holes at once, so its failure is reported as hole 0.
    size_t failedHole = polygon.holes.size();
    if (joinedLeftToRight) {
      if (!JoinHolesLeftToRight(outline, polygon.holes)) failedHole = 0;
    } else {
      for (size_t h = 0; h < polygon.holes.size() && failedHole == polygon.holes.size(); ++h)
        if (!Bridge(outline, polygon.holes, h)) failedHole = h;
    }
    if (failedHole < polygon.holes.size()) {
      Engine::Log::Warning(fmt::format("region '{}': hole {} of polygon {} cannot be joined to its contour: no mesh",
                                       RegionPath(), failedHole, p),
                           GetSceneObject());
      return;
    }
    // These sizes are the base for this polygon's indices and the point to roll back to if its
    // first triangulation is discarded.
    size_t firstVertex = data.vertices.size(), firstTriangle = data.triangles.size();
    auto add = [&](const Points& ring) {
      for (Vector2 v : ring) {
        data.vertices.push_back(ToVertex(v));
        data.uvs.push_back(v);
      }
      return Triangulate(ring, data.triangles, static_cast<int>(firstVertex));
    };
    bool complete = add(outline);
    // The second attempt needs the original contour, because outline already contains the bridges.
    Points joined = polygon.polygon.points;
    if (!complete && !joinedLeftToRight && !polygon.holes.empty() && JoinHolesLeftToRight(joined, polygon.holes)) {
      data.vertices.resize(firstVertex);
      data.uvs.resize(firstVertex);
      data.triangles.resize(firstTriangle);
      // The warning below must describe the ring that was triangulated last.
      outline = std::move(joined);
      complete = add(outline);
    }
    if (!complete)
      Engine::Log::Warning(fmt::format("region '{}': polygon {} could not be fully triangulated: {}", RegionPath(), p,
                                       DescribeOutlineProblem(outline)),
                           GetSceneObject());
  }
  Show(*holder, data, "body");
}

}  // namespace Varnok::Geometry
