/*
 * Checks how discs joined by tapered edges are drawn as outline polygons, from the bare graph up
 * to the component that makes a mesh of them. The graph tests build nodes and edges in a small
 * helper, hand the edges to the factory, and either draw at once or call Init and then ask about
 * neighbours and strips. Expected areas are worked out by hand and compared with a tolerance,
 * since arcs are only sampled. The component tests spawn a scene, step it once and read the
 * polygons and the mesh.
 */
#include <cmath>
#include <memory>

#include "engine/render/mesh_holder.h"
#include "geometry/clipping.h"
#include "geometry/graph.h"
#include "geometry/network.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Geometry::Graph;
using Geometry::GraphFactory;
using Geometry::Polygon;


// Owns the nodes and edges, while the graph is given raw edge pointers, so the helper must outlive
// the graph. Holding each object in a unique_ptr keeps its address fixed while the vectors grow,
// which is why callers may keep the pointers returned by Add.
struct Net {
  std::vector<std::unique_ptr<PlainNode>> nodes;
  std::vector<std::unique_ptr<PlainEdge>> edges;
  std::vector<Geometry::IEdge*> list;
  PlainNode* Add(Vector2 p, float w) {
    nodes.push_back(std::make_unique<PlainNode>(p, w));
    return nodes.back().get();
  }
  void Join(PlainNode* a, PlainNode* b) {
    edges.push_back(std::make_unique<PlainEdge>(a, b));
    list.push_back(edges.back().get());
  }
  std::unique_ptr<Graph> MakeGraph() {
    // The factory returns a base type, but the tests need Graph's own methods, so ownership is
    // released and wrapped again after the downcast. The cast is unchecked and relies on the
    // factory creating a Graph.
    return std::unique_ptr<Graph>(static_cast<Graph*>(GraphFactory().CreateGraph(list).release()));
  }
};

TEST(GraphTest, OneTaperedEdgeIsTheHullOfItsTwoDiscs) {
  Net net;
  net.Join(net.Add({0, 0}, 1), net.Add({10, 0}, 2));
  auto polygons = net.MakeGraph()->Draw(0.05f);
  ASSERT_TRUE(polygons);
  ASSERT_EQ(polygons->size(), 1u);
  EXPECT_TRUE((*polygons)[0].holes.empty());
  // The convex hull of two circles: two right trapezoids along the tangent
  // lines plus the circle sectors outside them.
  double beta = std::asin(0.1), tangent = std::sqrt(99.0);
  // The radii differ by 1 over a distance of 10, so sin(beta) = 0.1 and each tangent line is
  // sqrt(100 - 1) long. Each trapezoid has the area (1 + 2) / 2 * tangent, 3 * tangent for both.
  // The small disc adds a sector of less than half a turn, the large one a sector of more.
  double hull = 3 * tangent + 0.5 * 1 * (M_PI - 2 * beta) + 0.5 * 4 * (M_PI + 2 * beta);
  // Truncating coordinates toward zero shaves up to 0.001 off each side.
  EXPECT_NEAR(ClipperArea((*polygons)[0].polygon.points), hull, 0.06);
  float minX = 1e9f, maxX = -1e9f;
  for (Vector2 p : (*polygons)[0].polygon.points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // The extremes are the far sides of the two discs: 0 - 1 and 10 + 2.
  EXPECT_NEAR(minX, -1, 1e-3);
  EXPECT_NEAR(maxX, 12, 1e-3);
}

TEST(GraphTest, NeighboursAndAdjacency) {
  // A chain 0-1-2-3 and a junction 4 with three arms 5, 6, 7.
  Net net;
  PlainNode* n[8];
  Vector2 at[8] = {{0, 0}, {10, 0}, {20, 5}, {30, 5}, {0, 40}, {10, 40}, {-10, 40}, {0, 50}};
  for (int k = 0; k < 8; ++k) n[k] = net.Add(at[k], 1);
  net.Join(n[0], n[1]);
  net.Join(n[1], n[2]);
  net.Join(n[2], n[3]);
  net.Join(n[4], n[5]);
  net.Join(n[6], n[4]);
  net.Join(n[4], n[7]);
  auto graph = net.MakeGraph();
  // Draw is not used here, so Init has to be called by hand before the nodes are read.
  graph->Init();
  ASSERT_EQ(graph->Nodes().size(), 8u);
  // Indices follow the order in which nodes first turn up in the edge list. The edge 6-4 comes
  // after 4-5 and before 4-7, so all eight keep their own numbers.
  EXPECT_EQ(graph->IndexOf(n[6]), 6);
  // The direction of an edge does not matter: 6 counts as a neighbour of 4 although it was joined
  // as 6 to 4.
  EXPECT_EQ(graph->Neighbors(4), (std::vector<int>{5, 6, 7}));
  // FindAdjacent(i, j) looks for the node that carries on the line beyond j. From 0 through 1 that
  // is 2; beyond 0 there is nothing, a dead end; beyond 4, coming from 5, both 6 and 7 would do,
  // so it is a junction.
  struct Case {
    int i, j, expected;
  } cases[] = {{0, 1, 2}, {2, 1, 0}, {1, 0, Graph::kDeadEnd}, {5, 4, Graph::kJunction}, {4, 5, Graph::kDeadEnd}};
  for (const Case& c : cases) EXPECT_EQ(graph->FindAdjacent(c.i, c.j), c.expected) << c.i << "->" << c.j;
}

TEST(GraphTest, JunctionArmsAreStraightAndChainsAreCurved) {
  Net net;
  PlainNode* hub = net.Add({0, 0}, 1);
  PlainNode* arms[3] = {net.Add({10, 0}, 1), net.Add({-10, 0}, 1), net.Add({0, 10}, 1)};
  for (PlainNode* a : arms) net.Join(hub, a);
  PlainNode* chain[4] = {net.Add({0, 30}, 1), net.Add({10, 30}, 1), net.Add({20, 35}, 1), net.Add({30, 35}, 1)};
  for (int k = 0; k < 3; ++k) net.Join(chain[k], chain[k + 1]);
  auto graph = net.MakeGraph();
  graph->Init();
  for (int arm = 1; arm <= 3; ++arm) {
    Points strip = graph->ExpandEdge(0, arm, 0.5f);
    // The node centres take indices 0 and 3, which leaves two points for each side of the strip.
    ASSERT_EQ(strip.size(), 6u) << "straight strip at the junction";
    EXPECT_EQ(strip[0], hub->position);
    EXPECT_EQ(strip[3], graph->Nodes()[arm]->GetPosition());
  }
  // A chain edge: the right side from i to j, node j, the left side back, node i.
  int a = graph->IndexOf(chain[0]), b = graph->IndexOf(chain[1]);
  // This call has to come before ExpandVertex below, which takes the contact points from it.
  Points end = graph->ExpandEdge(a, b, 0.5f);
  ASSERT_GT(end.size(), 6u);
  EXPECT_EQ(end.back(), chain[0]->position);
  EXPECT_NEAR(end.front().x, 0, 1e-5);
  EXPECT_NEAR(end.front().y, 29, 1e-5) << "right of travel along +x";
  // Strips record where they meet each disc; the disc has vertices there.
  Points disc = graph->ExpandVertex(a, 0.5f);
  bool contact = false;
  for (Vector2 p : disc) contact = contact || Vector2::Distance(p, end.front()) < 1e-4f;
  EXPECT_TRUE(contact);
  EXPECT_GT(graph->ExpandEdge(b, graph->IndexOf(chain[2]), 0.5f).size(), 6u);
}

TEST(GraphTest, DrawUnitesStripsAndDiscsIntoOneOutline) {
  // A T junction: its outline is one polygon whose area exceeds the strips'.
  Net net;
  PlainNode* hub = net.Add({0, 0}, 1);
  net.Join(hub, net.Add({10, 0}, 1));
  net.Join(hub, net.Add({-10, 0}, 1));
  net.Join(hub, net.Add({0, -8}, 1));
  auto polygons = net.MakeGraph()->Draw(0.25f);
  ASSERT_TRUE(polygons);
  ASSERT_EQ(polygons->size(), 1u);
  // Two caps of pi/2 on the bar and one on the stem, the overlap at the hub.
  double expected = 20 * 2 + M_PI + 7 * 2 + M_PI / 2;
  // The bar is 20 by 2 with a half disc at either end, pi together. The stem runs from y = -8 to
  // the bar's lower edge at y = -1, so it adds 7 by 2 and one half disc. The sum is 54 + 1.5 pi,
  // about 58.71.
  EXPECT_NEAR(ClipperArea((*polygons)[0].polygon.points), expected, 0.1);
  // Without edges there is nothing to draw, and the result tests false instead of holding an empty
  // list.
  EXPECT_FALSE(GraphFactory().CreateGraph({})->Draw(1));
}

TEST(GraphTest, NodeInsideItsBiggerNeighbourStillDraws) {
  Net net;
  // The small disc reaches only 1 + 1 = 2 from the origin, inside the radius of 5. No common
  // tangent exists, and the outline is the big disc alone with the area 25 pi.
  net.Join(net.Add({0, 0}, 5), net.Add({1, 0}, 1));
  auto polygons = net.MakeGraph()->Draw(0.1f);
  ASSERT_TRUE(polygons);
  ASSERT_EQ(polygons->size(), 1u);
  EXPECT_NEAR(ClipperArea((*polygons)[0].polygon.points), M_PI * 25, 0.05);
}

class NetworkTest : public GeometryWorld {};

TEST_F(NetworkTest, RendersItsOutlineToTheBodyOnStart) {
  Engine::SceneObject* obj = Spawn(R"({"name": "Roads",
    "components": [{"type": "Network", "sampleInterval": 0.2, "edges": ["E0", "E1"]},
                   {"type": "RegionBody"}, {"type": "MeshHolder"}],
    "children": [
      {"name": "A", "transform": {"position": [0, 0, 0]}, "components": [{"type": "Node", "width": 1}]},
      {"name": "B", "transform": {"position": [10, 0, 0]}, "components": [{"type": "Node", "width": 1}]},
      {"name": "C", "transform": {"position": [10, 0, 10]}, "components": [{"type": "Node", "width": 1}]},
      {"name": "E0", "components": [{"type": "Edge", "first": "A", "second": "B"}]},
      {"name": "E1", "components": [{"type": "Edge", "first": "B", "second": "C"}]}]})");
  // Rendering happens on start, so the scene needs one step after spawning.
  Step();
  auto* network = obj->GetComponent<Geometry::Network>();
  ASSERT_EQ(network->polygons.size(), 1u);
  Engine::Mesh* mesh = obj->GetComponent<Engine::MeshHolder>()->GetMesh();
  ASSERT_TRUE(mesh);
  MeshStats stats = Measure(*mesh);
  EXPECT_NEAR(stats.area, ClipperArea(network->polygons[0].polygon.points), 1e-2);
  EXPECT_EQ(stats.counterClockwise, 0);
}

TEST_F(NetworkTest, MissingNodeRendersNothingAndKeepsOldPolygons) {
  Engine::SceneObject* obj = Spawn(R"({"name": "Roads",
    "components": [{"type": "Network", "edges": ["E0"],
                    "polygons": [{"polygon": {"points": [[0, 0], [1, 0], [1, 1]]}}]},
                   {"type": "RegionBody"}, {"type": "MeshHolder"}],
    "children": [
      {"name": "A", "components": [{"type": "Node", "width": 1}]},
      {"name": "E0", "components": [{"type": "Edge", "first": "A", "second": null}]}]})");
  Step();
  auto* network = obj->GetComponent<Geometry::Network>();
  // The edge's null end stops the drawing, and the authored triangle must stay in place instead of
  // being replaced by an empty result.
  ASSERT_EQ(network->polygons.size(), 1u);
  EXPECT_EQ(network->polygons[0].polygon.points.size(), 3u);
  EXPECT_FALSE(obj->GetComponent<Engine::MeshHolder>()->GetMesh());
}

}  // namespace
}  // namespace Varnok::Testing
