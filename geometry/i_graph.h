#pragma once
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/i_edge.h"
#include "geometry/polygon.h"

namespace Varnok::Geometry {

class IGraph {
 public:
  virtual ~IGraph() = default;
  virtual const std::vector<IEdge*>& GetEdges() const = 0;
  // The outline of the road network: none when there are no edges.
  virtual std::optional<std::vector<Polygon>> Draw(float interval) = 0;
};

class IGraphFactory {
 public:
  virtual ~IGraphFactory() = default;
  virtual std::unique_ptr<IGraph> CreateGraph(std::span<IEdge* const> edges) const = 0;
};

}  // namespace Varnok::Geometry
