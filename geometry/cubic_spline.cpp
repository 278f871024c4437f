/*
 * Traces one border of a road by sampling a curve through its nodes and moving each sample
 * sideways. Draw walks the segments and takes the position from Point, the side from Normal and
 * the distance from Width; Point and Normal both blend the segment's end nodes with the slopes
 * from Tangent. The nodes are borrowed and read again on each call, so they must outlive the
 * spline. Draw checks its range, but Point, Normal and Width index the nodes unchecked.
 */
#include "geometry/cubic_spline.h"

#include <stdexcept>
#include <string>

#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

Vector2 CubicSpline::Tangent(int i) const {
  int n = static_cast<int>(nodes_.size());
  if (n < 2) return {};
  if (i == 0) return nodes_[1]->GetPosition() - nodes_[0]->GetPosition();
  if (i == n - 1) return nodes_[n - 1]->GetPosition() - nodes_[n - 2]->GetPosition();
  // The neighbours may lie outside the range being drawn, so extra nodes at the ends of a chain
  // shape the curve without being sampled.
  return (nodes_[i + 1]->GetPosition() - nodes_[i - 1]->GetPosition()) * 0.5f;
}

Vector2 CubicSpline::Point(int i, float t) const {
  float u = 1.0f - t;
  float h00 = u * u * (1.0f + 2.0f * t);
  float h10 = u * u * t;
  float h01 = t * t * (3.0f - 2.0f * t);
  float h11 = t * t * (t - 1.0f);
  return nodes_[i]->GetPosition() * h00 + Tangent(i) * h10 + nodes_[i + 1]->GetPosition() * h01 +
         Tangent(i + 1) * h11;
}

Vector2 CubicSpline::Normal(int i, float t) const {
  // These weights are the derivatives of Point's weights in t and must change together with them.
  float h00 = 6.0f * t * (t - 1.0f);
  float h10 = (1.0f - t) * (1.0f - 3.0f * t);
  float h01 = 6.0f * t * (1.0f - t);
  float h11 = t * (3.0f * t - 2.0f);
  Vector2 d = nodes_[i]->GetPosition() * h00 + Tangent(i) * h10 + nodes_[i + 1]->GetPosition() * h01 +
              Tangent(i + 1) * h11;
  float m = d.Magnitude();
  if (m > 1e-5f) return Vector2(d.y, -d.x) / m;
  return {};
}

float CubicSpline::Width(int i, float t) const {
  float w0 = nodes_[i]->GetWidth();
  return w0 + Engine::FloatMath::Clamp01(t) * (nodes_[i + 1]->GetWidth() - w0);
}

std::optional<Points> CubicSpline::Draw(float interval, float offset, int startNode, int stopNode) const {
  // stopNode is exclusive: 0 and 2 draw the single segment from node 0 to node 1.
  if (startNode + 1 >= stopNode) return std::nullopt;
  int n = static_cast<int>(nodes_.size());
  if (startNode < 0 || stopNode > n)
    throw std::invalid_argument("spline nodes " + std::to_string(startNode) + ".." + std::to_string(stopNode) +
                                " outside the " + std::to_string(n) + " nodes");
  if (!(interval > 0.0f)) throw std::invalid_argument("spline interval must be positive, got " + std::to_string(interval));
  for (INode* node : nodes_)
    if (!node) throw std::invalid_argument("spline has a missing node");

  Points out;
  Vector2 ribQ, ribC;  // the last kept rib, from the offset point to the curve
  for (int i = startNode; i <= stopNode - 2; ++i) {
    float length = Vector2::Distance(nodes_[i]->GetPosition(), nodes_[i + 1]->GetPosition());
    if (length < Engine::FloatMath::Epsilon) continue;
    // Steps follow the straight distance between the nodes: length 10 and interval 4 sample t = 0,
    // 0.4 and 0.8. The end node is left to the next segment or to the closing step.
    for (float s = 0.0f; s < length; s += interval) {
      float t = s / length;
      Vector2 c = Point(i, t);
      Vector2 q = c + Normal(i, t) * Width(i, t) * offset;
      // A rib crossing the previous one lies in the loop that an offset curve
      // makes on the inside of a tight bend.
      if (!out.empty() && Utils::Intersect(q, c, ribQ, ribC, false)) continue;
      out.push_back(q);
      ribQ = q;
      ribC = c;
      if (s + interval == s) break;  // the step no longer moves along the segment
    }
  }
  Vector2 c = nodes_[stopNode - 1]->GetPosition();
  Vector2 q = c + Normal(stopNode - 2, 1.0f) * nodes_[stopNode - 1]->GetWidth() * offset;
  // Empty here means that each segment was skipped as too short, so there is no last rib to
  // compare with.
  if (out.empty()) return out;
  if (!Utils::Intersect(q, c, ribQ, ribC, false)) out.push_back(q);
  return out;
}

std::unique_ptr<ISpline> CubicSplineFactory::CreateSpline(std::span<INode* const> nodes) const {
  return std::make_unique<CubicSpline>(std::vector<INode*>(nodes.begin(), nodes.end()));
}

}  // namespace Varnok::Geometry
