/*
 * Turns a road network into outline polygons by uniting one strip per edge with one disc per node.
 * Draw indexes the nodes through Init if that has not happened yet, then calls ExpandEdge for each
 * edge and ExpandVertex for each node. The two share angles_: strips record where they touch a
 * disc, and the discs read those angles, so strips must come first. Node positions and widths are
 * read afresh on each Draw, but the node list and neighbours stay as Init left them.
 */
#include "geometry/graph.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geometry/clipping.h"
#include "geometry/utils.h"
#include "engine/core/portable_math.h"

namespace Varnok::Geometry {

using Engine::Vector2;

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

float AngleFromX(Vector2 v) { return Utils::Angle(Vector2(1.0f, 0.0f), v) * kDegToRad; }

// The result goes into a separate list that callers swap back into subject, so each new shape is
// added to the union of the earlier ones.
void Unite(ClipperLib::Paths& subject, const ClipperLib::Path& clip, ClipperLib::Paths& out) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(clip, ClipperLib::ptClip, true);
  clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
}
}  // namespace

Graph::Graph(std::vector<IEdge*> edges, std::unique_ptr<ICircleFactory> circleFactory,
             std::unique_ptr<ISplineFactory> splineFactory)
    : edges_(std::move(edges)), circleFactory_(std::move(circleFactory)), splineFactory_(std::move(splineFactory)) {}

int Graph::IndexOf(INode* node) const {
  auto it = indices_.find(node);
  return it == indices_.end() ? -1 : it->second;
}

// Edges A-B and B-C give the indices 0, 1, 2 and the neighbour lists {1}, {0, 2}, {1}. Neighbours
// are counted per edge, not per distinct node.
void Graph::Init() {
  nodes_.clear();
  indices_.clear();
  neighbors_.clear();
  auto index = [this](INode* node) {
    if (!node) throw std::invalid_argument("road network edge with a missing node");
    auto [it, added] = indices_.emplace(node, static_cast<int>(nodes_.size()));
    if (added) nodes_.push_back(node);
    neighbors_[it->second];
    return it->second;
  };
  for (IEdge* edge : edges_) {
    if (!edge) throw std::invalid_argument("road network with a missing edge");
    int a = index(edge->GetFirst());
    int b = index(edge->GetSecond());
    neighbors_[a].push_back(b);
    neighbors_[b].push_back(a);
  }
}

int Graph::FindAdjacent(int i, int j) const {
  const std::vector<int>& n = neighbors_.at(j);
  if (n.size() < 2) return kDeadEnd;
  if (n.size() > 2) return kJunction;
  return n[0] == i ? n[1] : n[0];
}

Points Graph::ExpandEdge(int i, int j, float interval) {
  Vector2 pi = nodes_[i]->GetPosition(), pj = nodes_[j]->GetPosition();
  float wi = nodes_[i]->GetWidth(), wj = nodes_[j]->GetWidth();
  // a continues the road beyond j, and b continues it beyond i.
  int a = FindAdjacent(i, j);
  int b = FindAdjacent(j, i);
  Points outline;
  if (a == kJunction || b == kJunction || (a == kDeadEnd && b == kDeadEnd)) {
    // The outer tangent lines of the two end discs.
    Vector2 d = pi - pj;
    float length = d.Magnitude();
    // When one disc holds the other there is no tangent: the strip collapses
    // onto the centre line and the larger disc covers it.
    float s = std::clamp((wj - wi) / length, -1.0f, 1.0f);
    float c = std::sqrt(std::max(0.0f, 1.0f - s * s));
    // Both normals have the dot product s with the unit direction from j to i, which makes each
    // line touch both discs. Widths 1 and 3 at distance 4 give s = 0.5 and c about 0.87, so the
    // normals lean toward the narrower node i; equal widths give s = 0 and normals square to the
    // road.
    Vector2 n1 = Vector2(d.x * s - d.y * c, d.y * s + d.x * c).Normalized();
    Vector2 n2 = Vector2(d.x * s + d.y * c, d.y * s - d.x * c).Normalized();
    // A tangent line touches both circles at the same angle, so each normal is recorded for both
    // nodes.
    for (int k : {i, j}) {
      angles_[k].push_back(AngleFromX(n1));
      angles_[k].push_back(AngleFromX(n2));
    }
    outline = {pi, pi + n1 * wi, pj + n1 * wj, pj, pj + n2 * wj, pi + n2 * wi};
    return outline;
  }
  std::vector<INode*> chain;
  // Position of node i in the chain. Only the stretch from i to j is drawn; the outer nodes just
  // set the tangents, so curved strips that share a node pass through it along the same line.
  int start = 1;
  if (b == kDeadEnd) {
    chain = {nodes_[i], nodes_[j], nodes_[a]};
    start = 0;
  } else if (a == kDeadEnd) {
    chain = {nodes_[b], nodes_[i], nodes_[j]};
  } else {
    chain = {nodes_[b], nodes_[i], nodes_[j], nodes_[a]};
  }
  std::unique_ptr<ISpline> spline = splineFactory_->CreateSpline(chain);
  Points right = spline->Draw(interval, 1.0f, start, start + 2).value_or(Points{});
  Points left = spline->Draw(interval, -1.0f, start, start + 2).value_or(Points{});
  // Reversed so that the ring goes out along the right border and comes back along the left one.
  std::reverse(left.begin(), left.end());
  outline = right;
  outline.push_back(pj);
  outline.insert(outline.end(), left.begin(), left.end());
  outline.push_back(pi);
  if (!right.empty()) {
    angles_[i].push_back(AngleFromX(right.front() - pi));
    angles_[j].push_back(AngleFromX(right.back() - pj));
  }
  // After the reversal, left ends on node i's side and begins on node j's.
  if (!left.empty()) {
    angles_[i].push_back(AngleFromX(left.back() - pi));
    angles_[j].push_back(AngleFromX(left.front() - pj));
  }
  return outline;
}

Points Graph::ExpandVertex(int i, float interval) {
  Vector2 p = nodes_[i]->GetPosition();
  float w = nodes_[i]->GetWidth();
  std::vector<float>& angles = angles_[i];
  // An arc of one interval spans interval / w radians: interval 1 and width 4 give steps of 0.25
  // and 26 regular vertices.
  float step = interval / w;
  if (step > 0.0f) {
    for (float a = 0.0f; a < kTwoPi; a += step) {
      angles.push_back(a);
      if (a + step == a) break;
    }
  } else {
    angles.push_back(0.0f);  // a node without width is a point
  }
  // Contact angles were recorded in edge order; unsorted, the outline would jump back and forth
  // across the disc.
  std::sort(angles.begin(), angles.end());
  Points disc;
  disc.reserve(angles.size());
  for (float a : angles) disc.push_back(p + Vector2(Engine::PortableMath::Cos(a), Engine::PortableMath::Sin(a)) * w);
  return disc;
}

std::optional<std::vector<Polygon>> Graph::Draw(float interval) {
  if (edges_.empty()) return std::nullopt;
  if (!(interval > 0.0f)) throw std::invalid_argument("road network interval must be positive");
  if (nodes_.empty()) Init();
  // ExpandVertex adds its regular angles to these lists, so they must start empty on each Draw.
  angles_.clear();
  for (size_t k = 0; k < nodes_.size(); ++k) angles_[static_cast<int>(k)];

  ClipperLib::Paths subject, merged;
  for (size_t e = 0; e < edges_.size(); ++e) {
    ClipperLib::Path strip =
        Utils::ToIntPoints(ExpandEdge(IndexOf(edges_[e]->GetFirst()), IndexOf(edges_[e]->GetSecond()), interval));
    if (e == 0) {
      subject.push_back(std::move(strip));
    } else {
      Unite(subject, strip, merged);
      subject.swap(merged);
    }
  }
  // Discs last: each needs the contact angles of every strip at its node.
  for (size_t k = 1; k < nodes_.size(); ++k) {
    Unite(subject, Utils::ToIntPoints(ExpandVertex(static_cast<int>(k), interval)), merged);
    subject.swap(merged);
  }
  // Node 0's disc was held back from the loop for this last union, which yields polygons with
  // their holes instead of flat paths.
  ClipperLib::Clipper clipper;
  clipper.AddPaths(subject, ClipperLib::ptSubject, true);
  clipper.AddPath(Utils::ToIntPoints(ExpandVertex(0, interval)), ClipperLib::ptClip, true);
  return Utils::ClipToPolygons(clipper, ClipperLib::ctUnion);
}

std::unique_ptr<IGraph> GraphFactory::CreateGraph(std::span<IEdge* const> edges) const {
  // Only the pointers are copied; the edges must outlive the graph.
  return std::make_unique<Graph>(std::vector<IEdge*>(edges.begin(), edges.end()), std::make_unique<CircleFactory>(),
                                 std::make_unique<CubicSplineFactory>());
}

}  // namespace Varnok::Geometry
