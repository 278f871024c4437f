#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/i_node.h"
#include "geometry/points.h"

namespace Varnok::Geometry {

class ISpline {
 public:
  virtual ~ISpline() = default;
  virtual const std::vector<INode*>& GetNodes() const = 0;
  // Samples nodes startNode .. stopNode - 1, displaced sideways by offset
  // times the local width; none when the range holds fewer than two nodes.
  virtual std::optional<Points> Draw(float interval, float offset, int startNode, int stopNode) const = 0;
};

class ISplineFactory {
 public:
  virtual ~ISplineFactory() = default;
  virtual std::unique_ptr<ISpline> CreateSpline(std::span<INode* const> nodes) const = 0;
};

}  // namespace Varnok::Geometry
