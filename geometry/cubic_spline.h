#pragma once
// Cubic Hermite spline through nodes that carry a width. Each segment's
// parameter runs over [0, 1] whatever its length; tangents are the central
// differences of the neighbouring nodes (one-sided at the ends).
#include "geometry/i_spline.h"

namespace Varnok::Geometry {

class CubicSpline final : public ISpline {
 public:
  CubicSpline() = default;
  explicit CubicSpline(std::vector<INode*> nodes) : nodes_(std::move(nodes)) {}

  // The nodes in path order; the spline does not own them.
  const std::vector<INode*>& GetNodes() const override { return nodes_; }
  std::vector<INode*>& Nodes() { return nodes_; }

  // Throws std::invalid_argument for a non-positive interval, a node range
  // outside the list or a missing node.
  std::optional<Points> Draw(float interval, float offset, int startNode, int stopNode) const override;

  // The curve on segment i (node i to node i + 1) at t in [0, 1].
  Engine::Vector2 Point(int i, float t) const;
  // The unit normal to the right of the direction of travel, or (0, 0).
  Engine::Vector2 Normal(int i, float t) const;
  float Width(int i, float t) const;
  Engine::Vector2 Tangent(int i) const;

 private:
  std::vector<INode*> nodes_;
};

class CubicSplineFactory final : public ISplineFactory {
 public:
  std::unique_ptr<ISpline> CreateSpline(std::span<INode* const> nodes) const override;
};

}  // namespace Varnok::Geometry
