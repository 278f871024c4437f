/*
 * Samples a road's spline for two uses: waypoint lists for movers and meshes for display.
 * GetWayPoints draws one lane and caches it by offset. Render asks DrawOutline for both edges and
 * the closed ring, then fills the body and border children that are active and have a mesh holder.
 * The path owns the meshes it builds and keeps them until OnDestroy, while the holders receive
 * plain pointers.
 */
#include "geometry/path.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "geometry/mesh_building.h"
#include "engine/scene/transform.h"
#include "geometry/triangulator.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

VARNOK_DEFINE_TYPE_NAMED(Path, "Varnok.Geometry.Path")

bool Path::CollectNodes(std::vector<INode*>& out) const {
  out.clear();
  for (const Engine::Ref<Node>& n : nodes) {
    Node* node = n.Get();
    // Stops at the first missing node, leaving out with just the nodes before it.
    if (!node) return false;
    out.push_back(node);
  }
  return true;
}

WayPoints Path::GetWayPoints(float offset) {
  auto it = wayPointsCache_.find(offset);
  if (it != wayPointsCache_.end()) return it->second;

  auto points = std::make_shared<Points>();
  std::vector<INode*> spline;
  bool complete = CollectNodes(spline);
  // A short but complete road gives an empty list silently. A missing node is reported even when
  // fewer than two nodes were collected before it.
  if (spline.size() >= 2 || !complete) {
    if (!complete) {
      Engine::Log::Error(fmt::format("path '{}' has a missing node: no waypoints", GetSceneObject()->GetName()),
                         GetSceneObject());
    } else if (!(sampleInterval > 0.0f)) {
      Engine::Log::Error(fmt::format("path '{}': sampleInterval must be positive, got {}: no waypoints",
                                     GetSceneObject()->GetName(), sampleInterval),
                         GetSceneObject());
    } else {
      std::unique_ptr<ISpline> curve = splineFactory_.CreateSpline(spline);
      std::optional<Points> drawn = curve->Draw(sampleInterval, offset, 0, static_cast<int>(spline.size()));
      if (drawn) Utils::Sample(*drawn, sampleInterval, false, true, *points);
    }
  }
  WayPoints shared = std::move(points);
  // Empty results are cached too, so an error is logged once per offset, and nodes changed
  // afterwards do not affect a lane already requested.
  wayPointsCache_.emplace(offset, shared);
  return shared;
}

void Path::Start() { Render(); }

void Path::OnDestroy() { meshes_.clear(); }

Path::OutlineProblem Path::DrawOutline(Outline& out) const {
  std::vector<INode*> spline;
  if (!CollectNodes(spline) || spline.size() < 2) return OutlineProblem::kTooFewNodes;
  if (!(sampleInterval > 0.0f)) return OutlineProblem::kBadInterval;
  std::unique_ptr<ISpline> curve = splineFactory_.CreateSpline(spline);
  int n = static_cast<int>(spline.size());
  out.right = curve->Draw(sampleInterval, 1.0f, 0, n).value_or(Points{});
  out.left = curve->Draw(sampleInterval, -1.0f, 0, n).value_or(Points{});
  // With the left edge reversed the two edges join into one ring: right r0 r1 r2 and left l0 l1 l2
  // give r0 r1 r2 l2 l1 l0.
  std::reverse(out.left.begin(), out.left.end());
  out.closed = out.right;
  out.closed.insert(out.closed.end(), out.left.begin(), out.left.end());
  return Utils::IntersectSelf(out.closed, true) ? OutlineProblem::kSelfIntersecting : OutlineProblem::kNone;
}

void Path::Render() {
  Engine::SceneObject* self = GetSceneObject();
  Outline edges;
  switch (DrawOutline(edges)) {
    case OutlineProblem::kNone: break;
    case OutlineProblem::kTooFewNodes: return;
    case OutlineProblem::kBadInterval:
      Engine::Log::Error(
          fmt::format("path '{}': sampleInterval must be positive, got {}: no meshes", self->GetName(), sampleInterval),
          self);
      return;
    case OutlineProblem::kSelfIntersecting: Engine::Log::Error("path is self intersecting", self); return;
  }
  const Points& right = edges.right;
  const Points& left = edges.left;
  const Points& outline = edges.closed;
  auto give = [&](const char* child, auto build) {
    Engine::SceneObject* obj = FindDirectChild(*self, child);
    if (!obj || !obj->IsActiveInHierarchy()) return;
    // build runs only once a holder is found, so no mesh is made for a child that cannot show it.
    if (auto* holder = obj->GetComponent<Engine::MeshHolder>()) holder->SetMesh(build());
  };
  give("body", [&] { return CreateBodyMesh(outline); });
  give("rightBorder", [&] { return CreateBorderMesh(right); });
  give("leftBorder", [&] { return CreateBorderMesh(left); });
}

Engine::Mesh* Path::CreateBodyMesh(const Points& outline) {
  MeshData data;
  for (Vector2 p : outline) {
    data.vertices.push_back(ToVertex(p));
    data.uvs.push_back(p);
  }
  if (!Triangulate(outline, data.triangles))
    Engine::Log::Warning(fmt::format("path '{}': the road outline could not be fully triangulated: {}",
                                     GetSceneObject()->GetTransform().GetPath(), DescribeOutlineProblem(outline)),
                         GetSceneObject());
  // Rendering again adds meshes without freeing earlier ones, so pointers already handed out stay
  // valid until OnDestroy.
  meshes_.push_back(BuildMesh(data, "body"));
  return meshes_.back().get();
}

Engine::Mesh* Path::CreateBorderMesh(const Points& polyline) {
  MeshData data;
  size_t n = polyline.size();
  size_t a = 0;
  // Each pass adds one chunk of the strip, from point a to point b. A polyline with fewer than two
  // points skips the loop and gives an empty mesh.
  while (n >= 2 && a + 1 < n) {
    // A chunk closes where its length reaches one pattern repeat, or at the end.
    float sum = 0.0f;
    size_t b = a;
    while (b + 1 < n) {
      sum += Vector2::Distance(polyline[b], polyline[b + 1]);
      ++b;
      // Chunks end only at existing points, so one may overshoot: with a repeat of 1 and points
      // 0.4 apart it closes at 1.2, and the pattern is stretched over that length.
      if (sum >= borderPatternLength) break;
    }
    // The last chunk keeps the pattern's scale and so ends part way through it.
    float length = b + 1 == n ? borderPatternLength : sum;
    int base = static_cast<int>(data.vertices.size());
    float along = 0.0f;
    for (size_t k = a; k <= b; ++k) {
      if (k > a) along += Vector2::Distance(polyline[k - 1], polyline[k]);
      // Each point takes the direction of the segment arriving at it, except the first, which has
      // none. The point shared by two chunks therefore gets the same side in both, and the strip
      // has no gap there.
      Vector2 segment = k == 0 ? polyline[1] - polyline[0] : polyline[k] - polyline[k - 1];
      // Points to the right of travel: heading (0, 1) gives (1, 0). The left edge arrives
      // reversed, so its border also lies outside the road.
      Vector2 side(segment.y, -segment.x);
      float m = side.Magnitude();
      // Coinciding points have no direction; the side becomes zero and both vertices land on the
      // same spot.
      side = m < 1e-5f ? Vector2() : side / m;
      // Runs from 1 at the chunk's start down to 0 at its end. A last chunk 0.8 long with a repeat
      // of 1 stops at 0.2.
      float r = length > 0.0f ? 1.0f - along / length : 1.0f;
      data.vertices.push_back(ToVertex(polyline[k]));
      data.uvs.emplace_back(r, 0.0f);
      data.vertices.push_back(ToVertex(polyline[k] + side * borderPatternWidth));
      data.uvs.emplace_back(r, 1.0f);
    }
    for (size_t k = a; k < b; ++k) {
      // Each point added two vertices, edge then outer, so a segment's four are q to q + 3. The
      // second segment of the first chunk has q = 2 and gives triangles 2, 4, 5 and 2, 5, 3.
      int q = base + static_cast<int>(2 * (k - a));
      data.triangles.insert(data.triangles.end(), {q, q + 2, q + 3, q, q + 3, q + 1});
    }
    // The next chunk starts at the same point with new vertices, because the pattern coordinate
    // has to jump from 0 back to 1 there.
    a = b;
  }
  meshes_.push_back(BuildMesh(data, "border"));
  return meshes_.back().get();
}

}  // namespace Varnok::Geometry
