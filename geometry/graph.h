#pragma once
// Graph: a road network's nodes and edges. Every edge becomes a strip of the
// road's width (curved where the road runs on through a node of degree two,
// straight at junctions and isolated edges), every node a disc, and their
// union is the network's outline. The discs get vertices exactly where the
// strips meet them, so the union has no slivers.
#include <map>
#include <memory>

#include "geometry/circle.h"
#include "geometry/cubic_spline.h"
#include "geometry/i_graph.h"

namespace Varnok::Geometry {

class Graph final : public IGraph {
 public:
  static constexpr int kDeadEnd = -1;
  static constexpr int kJunction = -2;

  Graph(std::vector<IEdge*> edges, std::unique_ptr<ICircleFactory> circleFactory,
        std::unique_ptr<ISplineFactory> splineFactory);

  const std::vector<IEdge*>& GetEdges() const override { return edges_; }
  // Throws std::invalid_argument when an edge or node is missing.
  std::optional<std::vector<Polygon>> Draw(float interval) override;

  // Indexes the nodes in order of first appearance and records neighbours.
  void Init();
  // The node that continues the road from i through j: kDeadEnd when j has
  // fewer than two neighbours, kJunction when it has more.
  int FindAdjacent(int i, int j) const;
  // The outline of the strip between nodes i and j; records the angles at
  // which it meets both nodes' discs.
  Points ExpandEdge(int i, int j, float interval);
  // The disc of node i with a vertex at every recorded angle.
  Points ExpandVertex(int i, float interval);

  const std::vector<INode*>& Nodes() const { return nodes_; }
  int IndexOf(INode* node) const;
  const std::vector<int>& Neighbors(int i) const { return neighbors_.at(i); }
  const std::vector<float>& Angles(int i) const { return angles_.at(i); }

 private:
  std::vector<IEdge*> edges_;
  std::vector<INode*> nodes_;
  std::map<INode*, int> indices_;
  std::map<int, std::vector<int>> neighbors_;
  std::map<int, std::vector<float>> angles_;
  std::unique_ptr<ICircleFactory> circleFactory_;
  std::unique_ptr<ISplineFactory> splineFactory_;
};

class GraphFactory final : public IGraphFactory {
 public:
  std::unique_ptr<IGraph> CreateGraph(std::span<IEdge* const> edges) const override;
};

}  // namespace Varnok::Geometry
