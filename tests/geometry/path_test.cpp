/*
 * Checks how a road, given as nodes with half-widths, yields lanes of waypoints and up to three
 * meshes, a body and a border on either side. A helper writes the road as JSON and the fixture
 * spawns it; waypoints can be asked for at once, while the road's own meshes appear after a step
 * has run its start. Waypoints live in the ground plane, so their y is a world z. The last test
 * skips the start and builds one border directly from a line of points.
 */
#include <fmt/format.h>

#include "engine/render/mesh_holder.h"
#include "geometry/path.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Geometry::Path;

// A road object with its nodes as children at the given world positions
// (x, y, z) and half-widths, and mesh holders "body", "rightBorder" and
// "leftBorder" (the last inactive when leftActive is false).
std::string RoadJson(std::vector<std::tuple<float, float, float, float>> nodes, float interval = 1.0f,
                     bool leftActive = true) {
  std::string refs, children;
  for (size_t k = 0; k < nodes.size(); ++k) {
    auto [x, y, z, w] = nodes[k];
    // No comma goes before the first reference, because the list closes right after the last one.
    // The children below may each end in a comma, since the mesh holders follow them.
    refs += fmt::format("{}\"N{}\"", k ? "," : "", k);
    // Doubled braces come out of fmt as single JSON braces; the single ones are filled with the
    // arguments.
    children += fmt::format(R"({{"name": "N{}", "transform": {{"position": [{}, {}, {}]}},
                              "components": [{{"type": "Node", "width": {}}}]}},)",
                            k, x, y, z, w);
  }
  return fmt::format(R"({{"name": "Road",
    "components": [{{"type": "Path", "nodes": [{}], "sampleInterval": {},
                     "borderPatternLength": 2, "borderPatternWidth": 0.5}}],
    "children": [{}
      {{"name": "body", "components": [{{"type": "MeshHolder"}}]}},
      {{"name": "rightBorder", "components": [{{"type": "MeshHolder"}}]}},
      {{"name": "leftBorder", "active": {}, "components": [{{"type": "MeshHolder"}}]}}]}})",
                     refs, interval, children, leftActive ? "true" : "false");
}

class PathTest : public GeometryWorld {
 protected:
  Path* SpawnRoad(std::vector<std::tuple<float, float, float, float>> nodes, float interval = 1.0f,
                  bool leftActive = true) {
    return Spawn(RoadJson(std::move(nodes), interval, leftActive))->GetComponent<Path>();
  }
  // The child and its holder must exist, but the mesh may be null, which is how the tests see that
  // nothing was built.
  static Engine::Mesh* MeshOf(Path* path, const char* child) {
    return path->GetTransform().Find(child)->GetSceneObject()->GetComponent<Engine::MeshHolder>()->GetMesh();
  }
};

TEST_F(PathTest, StraightRoadGivesElevenCentreLineWaypointsInWorldXZ) {
  // Along world +z, with a height that waypoints ignore.
  Path* path = SpawnRoad({{3, 5, 0, 1}, {3, 5, 10, 1}});
  Geometry::WayPoints points = path->GetWayPoints(0);
  // Ten units at an interval of 1 make ten steps, hence eleven points with both ends included.
  ASSERT_EQ(points->size(), 11u);
  for (int k = 0; k <= 10; ++k) {
    EXPECT_NEAR((*points)[k].x, 3, 1e-5);
    EXPECT_NEAR((*points)[k].y, k, 1e-4);
  }
}

TEST_F(PathTest, EachOffsetHasOneSharedList) {
  Path* path = SpawnRoad({{0, 0, 0, 2}, {10, 0, 0, 2}, {20, 0, 10, 2}});
  Geometry::WayPoints a = path->GetWayPoints(0.5f);
  Geometry::WayPoints b = path->GetWayPoints(0.5f);
  Geometry::WayPoints c = path->GetWayPoints(-0.5f);
  // Addresses are compared, not contents: the same offset must hand out the same list and not an
  // equal copy.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  // Travelling +x the right-hand lane lies toward -z.
  EXPECT_NEAR(a->front().y, -1.0f, 1e-5);
  // An offset is a fraction of the half-width, so 0.5 of 2 puts the lane one unit off the centre
  // line, and the sign picks the side.
  EXPECT_NEAR(c->front().y, 1.0f, 1e-5);

  // Moving a node later does not change a lane already served.
  path->nodes[0]->GetTransform().SetPosition({-5, 0, 0});
  // A lane is worked out on its first request and then kept. Offset 0.5 therefore still starts at
  // x = 0, while 0.25, first asked for after the move, starts at -5 and at y = -0.25 * 2.
  EXPECT_EQ(path->GetWayPoints(0.5f).get(), a.get());
  EXPECT_NEAR(a->front().x, 0, 1e-5);
  EXPECT_NEAR(path->GetWayPoints(0.25f)->front().x, -5, 1e-5);
  EXPECT_NEAR(path->GetWayPoints(0.25f)->front().y, -0.5f, 1e-5);
}

TEST_F(PathTest, CurvedLaneKeepsWaypointsBetweenHalfAndTwiceTheInterval) {
  Path* path = SpawnRoad({{0, 0, 0, 1}, {10, 0, 0, 2}, {12, 0, 8, 1}, {4, 0, 14, 1}}, 0.7f);
  for (float offset : {-1.0f, 0.0f, 0.6f}) {
    Geometry::WayPoints points = path->GetWayPoints(offset);
    ASSERT_GT(points->size(), 10u);
    for (size_t k = 1; k < points->size(); ++k) {
      float d = Vector2::Distance((*points)[k - 1], (*points)[k]);
      // With an interval of 0.7, gaps may run from 0.35 up to but not including 1.4.
      EXPECT_LT(d, 2 * 0.7f) << offset << " #" << k;
      EXPECT_GE(d, 0.35f) << offset << " #" << k;
    }
    // Starts and ends at the end nodes' lane points (the road runs +x at the start).
    EXPECT_NEAR(points->front().x, 0, 1e-4);
    // The first node has a half-width of 1, so offset -1 starts at y = 1, to the left of travel,
    // and offset 0.6 at y = -0.6.
    EXPECT_NEAR(points->front().y, -offset * 1.0f, 1e-4);
  }
}

TEST_F(PathTest, TooFewOrMissingNodesGiveNoWaypointsAndNoMeshes) {
  Path* single = SpawnRoad({{0, 0, 0, 1}});
  EXPECT_TRUE(single->GetWayPoints(0)->empty());
  Path* broken = SpawnRoad({{0, 0, 0, 1}, {10, 0, 0, 1}});
  // Destroyed on the spot, so the path's reference to its second node is already dead when the
  // waypoints are asked for.
  Engine::Object::DestroyImmediate(broken->nodes[1].Get()->GetSceneObject());
  EXPECT_TRUE(broken->GetWayPoints(0)->empty());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "missing node"));
  Step();
  EXPECT_TRUE(single->Meshes().empty());
  EXPECT_TRUE(broken->Meshes().empty());
}

TEST_F(PathTest, StartBuildsBodyAndBordersThatFaceUpAndCoverTheRoad) {
  Path* path = SpawnRoad({{0, 0, 0, 1}, {10, 0, 0, 1}});
  Step();
  Engine::Mesh* body = MeshOf(path, "body");
  Engine::Mesh* right = MeshOf(path, "rightBorder");
  Engine::Mesh* left = MeshOf(path, "leftBorder");
  ASSERT_TRUE(body && right && left);
  EXPECT_EQ(body->GetName(), "body");
  EXPECT_EQ(right->GetName(), "border");
  EXPECT_TRUE(body->IsDontSave());
  EXPECT_EQ(path->Meshes().size(), 3u);

  MeshStats stats = Measure(*body);
  // Length 10 times twice the half-width of 1. The body ends square at its end nodes; round caps
  // would add to the area.
  EXPECT_NEAR(stats.area, 10 * 2, 1e-3);
  EXPECT_EQ(stats.counterClockwise, 0);
  for (const auto& n : body->Normals()) EXPECT_NEAR(n.y, 1, 1e-5);
  EXPECT_NEAR(body->GetBounds().Min().z, -1, 1e-5);
  EXPECT_NEAR(body->GetBounds().Max().x, 10, 1e-5);
  // Body texture coordinates are the ground coordinates.
  for (int k = 0; k < body->VertexCount(); ++k) EXPECT_EQ(body->UVs()[k], body->Vertices()[k].XZ());

  // Both borders are strips of width 0.5 outside the road, facing up.
  for (Engine::Mesh* border : {right, left}) {
    MeshStats b = Measure(*border);
    EXPECT_NEAR(b.area, 10 * 0.5, 1e-3);
    EXPECT_EQ(b.counterClockwise, 0);
  }
  // The road's edge lies at z = -1 and the border is 0.5 wide, so it reaches -1.5; the left border
  // mirrors this.
  EXPECT_LT(right->GetBounds().Min().z, -1.4f);
  EXPECT_GT(left->GetBounds().Max().z, 1.4f);

  // Destroying the path destroys its meshes.
  Engine::Object::Destroy(path->GetSceneObject());
  // Destroy is deferred, unlike DestroyImmediate, so the path can still be used here until the
  // next step.
  Engine::MeshHolder* holder = path->GetTransform().Find("body")->GetSceneObject()->GetComponent<Engine::MeshHolder>();
  Engine::Ref<Engine::MeshHolder> holderRef(holder);
  // Taken before the step, because a Ref turns false when its target is destroyed, while the raw
  // pointer would be left dangling.
  Engine::Ref<Engine::Mesh> bodyRef(body);
  Step();
  EXPECT_FALSE(bodyRef);
}

TEST_F(PathTest, InactiveLeftBorderGetsNoMesh) {
  Path* path = SpawnRoad({{0, 0, 0, 1}, {10, 0, 0, 1}}, 1.0f, false);
  Step();
  EXPECT_TRUE(MeshOf(path, "body"));
  EXPECT_TRUE(MeshOf(path, "rightBorder"));
  EXPECT_FALSE(MeshOf(path, "leftBorder"));
  EXPECT_EQ(path->Meshes().size(), 2u);
}

TEST_F(PathTest, SelfIntersectingRoadLogsAndBuildsNothingButStillHasWaypoints) {
  // Doubles back one unit from itself with a half-width of one.
  Path* path = SpawnRoad({{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 0, 1, 1}});
  // The two legs are one unit apart at the open end and meet at the turn, yet each is two units
  // wide, so they overlap along their whole length.
  Step();
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "path is self intersecting"));
  ASSERT_FALSE(log.records.empty());
  EXPECT_EQ(log.records.back().context.Get(), path->GetSceneObject());
  EXPECT_TRUE(path->Meshes().empty());
  EXPECT_FALSE(MeshOf(path, "body"));
  EXPECT_FALSE(MeshOf(path, "rightBorder"));
  // Waypoints do not need a valid outline, so the failure that stops all the meshes leaves them
  // available.
  EXPECT_FALSE(path->GetWayPoints(0)->empty());
}

TEST_F(PathTest, BorderRepeatsItsPatternPerChunkAndEndsPartWay) {
  Path* path = SpawnRoad({{0, 0, 0, 1}, {10, 0, 0, 1}});
  // Set after spawning, these replace the length 2 and width 0.5 written by RoadJson, and
  // CreateBorderMesh reads them when it is called.
  path->borderPatternLength = 1;
  path->borderPatternWidth = 0.25f;
  Points line;
  for (int k = 0; k <= 5; ++k) line.push_back({0.5f * k, 0});  // total length 2.5
  Engine::Mesh* mesh = path->CreateBorderMesh(line);
  // Chunks: points 0-2, 2-4 and 4-5; each point gives an edge and an outer vertex.
  const float expectedU[] = {1, 0.5f, 0, 1, 0.5f, 0, 1, 0.5f};
  // u falls from 1 to 0 over one pattern length of 1, so points 0.5 apart differ by 0.5, and the
  // last chunk, only half as long, stops at 0.5.
  const float expectedX[] = {0, 0.5f, 1, 1, 1.5f, 2, 2, 2.5f};
  // Points 2 and 4 each appear twice, as the end of one chunk with u = 0 and as the start of the
  // next with u = 1, since one vertex cannot hold both. That makes 3 + 3 + 2 = 8 pairs.
  ASSERT_EQ(mesh->VertexCount(), 16);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(mesh->UVs()[2 * k].x, expectedU[k], 1e-5) << k;
    EXPECT_EQ(mesh->UVs()[2 * k].y, 0.0f);
    EXPECT_EQ(mesh->UVs()[2 * k + 1].y, 1.0f);
    EXPECT_NEAR(mesh->Vertices()[2 * k].x, expectedX[k], 1e-5) << k;
    EXPECT_NEAR(mesh->Vertices()[2 * k + 1].z, -0.25f, 1e-5) << "outer edge on the right";
  }
  // Each stretch between neighbouring points within a chunk is a quad of two triangles: 2 + 2 + 1
  // = 5 quads. None joins the doubled points.
  EXPECT_EQ(mesh->TriangleCount(), 10);
  MeshStats stats = Measure(*mesh);
  EXPECT_NEAR(stats.area, 2.5 * 0.25, 1e-4);
  EXPECT_EQ(stats.counterClockwise, 0);
}

}  // namespace
}  // namespace Varnok::Testing
