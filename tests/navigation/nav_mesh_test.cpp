// The navigation mesh: built from a level's navigation data, nearest points
// on chosen areas, paths with their status and corners, and determinism.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/error.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_build_input.h"
#include "engine/navigation/navigation.h"
#include "engine/data/catalog.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "geometry/register_types.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::NavMesh;
using Engine::NavMeshHit;
using Engine::NavMeshPath;
using Engine::NavMeshPathStatus;
using Engine::Navigation;
using Engine::Vector3;
using nlohmann::json;

// Ground units may also use road. The bridge is road area, so the ground bit alone would leave the
// two banks unconnected.
constexpr int32_t kGround = NavMesh::AreaBit(NavMesh::kGroundArea) | NavMesh::AreaBit(NavMesh::kRoadArea);
constexpr int32_t kWater = NavMesh::AreaBit(NavMesh::kWaterArea);
constexpr int32_t kRoad = NavMesh::AreaBit(NavMesh::kRoadArea);

// Points are (x, z) pairs. The JSON library turns a list of pairs into an object when each pair
// begins with a string, so "points" becomes a key while the number pairs stay arrays.
json Rect(float x0, float z0, float x1, float z1) {
  return {{"polygon", {{"points", {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}}}}};
}

// A meadow 20 x 12 cut by a river (x 9..11) that a road bridges at the top
// (z 9..11), and a pond with an island in the south-west.
class NavMeshTest : public TestWorld {
 protected:
  NavMeshTest() { Geometry::RegisterGeometryTypes(); }

  // The areas overlap on purpose, and the tests expect water to win over ground and road over
  // water: (10, 4) lies in meadow and river and counts as water, (10, 10) lies in all three and
  // counts as road. River and road run 1 past the meadow's edges, so they cut right through it.
  static json Areas() {
    json pond = Rect(2, 2, 6, 6);
    // The hole takes the square from 3.5 to 4.5 out of the pond, so the meadow under it shows
    // through as the island.
    pond["holes"] = {{{"points", {{3.5, 3.5}, {4.5, 3.5}, {4.5, 4.5}, {3.5, 4.5}}}}};
    return {{{"area", "Ground"}, {"polygons", {Rect(0, 0, 20, 12)}}},
            {{"area", "Water"}, {"polygons", {Rect(9, -1, 11, 13), pond}}},
            {{"area", "Road"}, {"polygons", {Rect(-1, 9, 21, 11)}}}};
  }
  void SpawnMap() {
    json map = {{"name", "Map"}, {"components", {{{"type", "NavigationData"}, {"cellSize", 0.2}, {"areas", Areas()}}}}};
    Spawn(map.dump());
  }
  // The river is x 9..11 and the bridge starts at z 9. Each limit is drawn in by 0.25, a little
  // more than one 0.2 cell, so a path that hugs the bank or the bridge's edge is not taken for one
  // in the water.
  static bool InRiver(Vector3 p) { return p.x > 9.25f && p.x < 10.75f && p.z < 8.75f; }
};

TEST_F(NavMeshTest, SamplesTheNearestPointOfTheAskedAreasWithinATrueDistance) {
  SpawnMap();
  ASSERT_NE(Navigation::Current(), nullptr);
  // From (10, 4) both banks are 1 away, at x 9 and x 11, so a ground query with reach 0.1 fails
  // and one with 1.5 succeeds. Height counts towards the distance too: a point 1.25 above the
  // meadow is out of a reach of 1. The area field matters for found cases alone.
  struct Case {
    const char* what;
    Vector3 at;
    float distance;
    int32_t mask;
    bool found;
    int area;
  } cases[] = {
      {"meadow, ground mask", {3, 0, 8}, 0.1f, kGround, true, NavMesh::kGroundArea},
      {"river, water mask", {10, 0, 4}, 0.1f, kWater, true, NavMesh::kWaterArea},
      {"river, ground mask: land is 1 away", {10, 0, 4}, 0.1f, kGround, false, 0},
      {"river, ground mask, reach 1.5", {10, 0, 4}, 1.5f, kGround, true, NavMesh::kGroundArea},
      {"bridge over the river is road", {10, 0, 10}, 0.1f, kRoad, true, NavMesh::kRoadArea},
      {"island in the pond is ground", {4, 0, 4}, 0.1f, kGround, true, NavMesh::kGroundArea},
      {"all areas", {10, 0, 4}, 0.1f, NavMesh::kAllAreas, true, NavMesh::kWaterArea},
      // The corner (0, 0) is inside the 1 x 1 x 1 search box but 1.13 away.
      {"box corner beyond the sphere", {-0.8f, 0, -0.8f}, 1.0f, kGround, false, 0},
      {"same point, reach 1.2", {-0.8f, 0, -0.8f}, 1.2f, kGround, true, NavMesh::kGroundArea},
      {"above the ground by more than the reach", {3, 1.25f, 8}, 1.0f, kGround, false, 0},
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(Navigation::SamplePosition(c.at, hit, c.distance, c.mask), c.found) << c.what;
    // The flag in the result must agree with the return value, on a miss as well.
    EXPECT_EQ(hit.hit, c.found) << c.what;
    // After a miss the position, area and distance are not checked, as there is no point for them
    // to describe.
    if (!c.found) continue;
    EXPECT_EQ(hit.area, c.area) << c.what;
    EXPECT_LE(hit.distance, c.distance) << c.what;
    // The reported distance must be the straight line to the reported point, not a figure from the
    // search box or a flat one that leaves out height.
    EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, c.at), 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(hit.position.y, 0.0f) << c.what;  // the mesh lies on the ground
  }
}

// Both ends of the first path lie at z 1 on opposite banks, so the straight line between them
// would cross the river at x 9..11. The way round has to bend at least once, hence three corners
// or more. The same path object serves all the calls, so each result must replace the one before.
TEST_F(NavMeshTest, GroundPathsGoRoundTheRiverOverTheBridgeAndWaterPathsStayInIt) {
  SpawnMap();
  NavMeshPath path;
  ASSERT_TRUE(Navigation::CalculatePath({3, 0, 1}, {17, 0, 1}, kGround, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  const auto& c = path.Corners();
  ASSERT_GE(c.size(), 3u);
  EXPECT_NEAR(Vector3::Distance(c.front(), {3, 0, 1}), 0.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Distance(c.back(), {17, 0, 1}), 0.0f, 1e-4f);
  // Corners on dry land do not prove a dry path, since the segment between two of them may still
  // cross the water. Each segment is therefore sampled at 21 points; a straight line from (3, 1)
  // to (17, 1) would be caught at k = 10, where x is 10.
  for (size_t i = 0; i + 1 < c.size(); ++i)
    for (int k = 0; k <= 20; ++k) {
      Vector3 p = Vector3::Lerp(c[i], c[i + 1], static_cast<float>(k) / 20.0f);
      EXPECT_FALSE(InRiver(p)) << "segment " << i << " crosses the river at " << p.x << ", " << p.z;
    }
  float highest = 0;
  for (Vector3 p : c) highest = std::max(highest, p.z);
  // The bridge begins at z 9; the limit of 8.8 allows one cell of 0.2 for the rounding of its
  // edge.
  EXPECT_GT(highest, 8.8f);  // it went up to the bridge

  // A water unit goes down the river, and onto land only where it may.
  ASSERT_TRUE(Navigation::CalculatePath({10, 0, 1}, {10, 0, 8}, kWater, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // Nothing stands between the two ends in the river, so the corners are just the start and the
  // goal.
  EXPECT_EQ(path.CornerCount(), 2);
  ASSERT_TRUE(Navigation::CalculatePath({4, 0, 2.5f}, {10, 0, 8}, kWater, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);  // the pond is not joined to the river
  // With both bits set the unit may leave the water at the bank x 11, so a goal on land is reached
  // in full.
  ASSERT_TRUE(Navigation::CalculatePath({10, 0, 1}, {15, 0, 1}, kWater | NavMesh::AreaBit(NavMesh::kGroundArea), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The island cannot be reached on foot: the path stops at the pond's shore.
  ASSERT_TRUE(Navigation::CalculatePath({8, 0, 4}, {4, 0, 4}, kGround, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
  // The island's corners are about 0.71 from its centre (4, 4) and the pond's outer shore is at
  // least 2 away. More than 1 thus shows that the path did not end on the island.
  EXPECT_GT(Vector3::Distance(path.Corners().back(), {4, 0, 4}), 1.0f);
  // An end off the mesh: no path at all.
  EXPECT_FALSE(Navigation::CalculatePath({3, 0, 1}, {40, 0, 1}, kGround, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.Corners().empty());
}

// Builds the mesh twice straight from triangles, without a scene, and compares the two piece by
// piece. Values are compared exactly, not within a tolerance, because the same input has to give
// the same bits.
TEST_F(NavMeshTest, TheSameAreasBuildTheSameMeshAndPaths) {
  auto build = [] {
    Engine::NavMeshBuildInput input;
    input.cellSize = 0.25f;
    std::vector<Engine::Vector2> ground = {{0, 0}, {20, 0}, {20, 12}, {0, 12}};
    std::vector<Engine::Vector2> river = {{9, -1}, {11, -1}, {11, 13}, {9, 13}};
    // Two triangles share the diagonal from point 0 to point 2. Their winding runs against the
    // order of the outline's points.
    input.AddTriangles(NavMesh::kGroundArea, ground, std::vector<int>{0, 2, 1, 0, 3, 2});
    input.AddTriangles(NavMesh::kWaterArea, river, std::vector<int>{0, 2, 1, 0, 3, 2});
    std::string error;
    auto mesh = NavMesh::Build(input, &error);
    EXPECT_TRUE(mesh) << error;
    return mesh;
  };
  auto a = build(), b = build();
  ASSERT_TRUE(a && b);
  auto pa = a->GetPolygons(), pb = b->GetPolygons();
  ASSERT_EQ(pa.size(), pb.size());
  // Polygons are matched by index, so the order in which the build emits them has to repeat as
  // well.
  for (size_t i = 0; i < pa.size(); ++i) {
    EXPECT_EQ(pa[i].area, pb[i].area);
    ASSERT_EQ(pa[i].vertices.size(), pb[i].vertices.size());
    for (size_t k = 0; k < pa[i].vertices.size(); ++k) {
      EXPECT_EQ(pa[i].vertices[k].x, pb[i].vertices[k].x);
      EXPECT_EQ(pa[i].vertices[k].z, pb[i].vertices[k].z);
    }
  }
  NavMeshPath x, y;
  ASSERT_TRUE(a->CalculatePath({1, 0, 1}, {19, 0, 11}, NavMesh::kAllAreas, x));
  ASSERT_TRUE(b->CalculatePath({1, 0, 1}, {19, 0, 11}, NavMesh::kAllAreas, y));
  ASSERT_EQ(x.CornerCount(), y.CornerCount());
  for (int i = 0; i < x.CornerCount(); ++i) EXPECT_EQ(x.Corners()[i].x, y.Corners()[i].x);
  // Without water the two banks are not joined.
  ASSERT_TRUE(a->CalculatePath({1, 0, 1}, {19, 0, 11}, NavMesh::AreaBit(NavMesh::kGroundArea), x));
  // There is no road in this input and the river spans z -1..13 across a ground of z 0..12, so a
  // ground-only path ends on the near bank.
  EXPECT_EQ(x.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshTest, RegionsRoadsAndNetworksAreTakenAsTheyWillBeDrawn) {
  // A level with ground that has a lake scissored out of it (combined when
  // the region wakes, after the mesh is built), a road network and a road.
  json scene = {
      {"name", "Map"},
      {"components",
       {{{"type", "NavigationData"},
         {"areas",
          {{{"area", "Ground"}, {"regions", {"Map/Lake/Ground"}}},
           {{"area", "Road"}, {"regions", {"Map/Streets"}}, {"paths", {"Map/Lane"}}}}}}}},
      {"children",
       {{{"name", "Lake"},
         {"children",
          {{{"name", "Ground"},
            {"components",
             {{{"type", "Region"}, {"polygons", {Rect(0, 0, 20, 20)}}},
              {{"type", "RegionCombination"},
               {"steps", {{{"operation", "SCISSOR"}, {"polygon", {{"points", {{4, 4}, {8, 4}, {8, 8}, {4, 8}}}}}}}}}}}}}}},
        {{"name", "Streets"},
         {"components", {{{"type", "Network"}, {"sampleInterval", 0.5}, {"edges", {"Map/Streets/E"}}}}},
         {"children",
          {{{"name", "A"}, {"transform", {{"position", {12, 0, 15}}}}, {"components", {{{"type", "Node"}, {"width", 1}}}}},
           {{"name", "B"}, {"transform", {{"position", {18, 0, 15}}}}, {"components", {{{"type", "Node"}, {"width", 1}}}}},
           {{"name", "E"}, {"components", {{{"type", "Edge"}, {"first", "Map/Streets/A"}, {"second", "Map/Streets/B"}}}}}}}},
        {{"name", "Lane"},
         {"components", {{{"type", "Path"}, {"sampleInterval", 0.5}, {"nodes", {"Map/Lane/P", "Map/Lane/Q"}}}}},
         {"children",
          {{{"name", "P"}, {"transform", {{"position", {2, 0, 25}}}}, {"components", {{{"type", "Node"}, {"width", 1}}}}},
           {{"name", "Q"}, {"transform", {{"position", {10, 0, 25}}}}, {"components", {{{"type", "Node"}, {"width", 1}}}}}}}}}}};
  std::filesystem::create_directories(TempDir() / "content/scenes");
  // The scene goes to disk so that it passes through the catalog and the normal scene loading, not
  // through Spawn.
  std::ofstream(TempDir() / "content/scenes/nav.scene.json") << json{{"objects", {scene}}}.dump();
  Engine::Catalog catalog((TempDir() / "content").string());
  Engine::Catalog::SetCurrent(&catalog);
  Engine::SceneManager::LoadSceneNow("scenes/nav");
  // The catalog is a local variable, so the global pointer to it is cleared before it goes out of
  // scope.
  Engine::Catalog::SetCurrent(nullptr);
  // One build must serve the whole load. The lake therefore has to be cut out in that build
  // already, although the region itself is combined later.
  EXPECT_EQ(Navigation::BuildCount(), 1);
  NavMeshHit hit;
  // Node B stands at x 18, so a hit at 18.8 with reach 0.1 needs a street that goes on for at
  // least 0.7 past its last node. The lane's centre line is at z 25: 25.5 is on it, and 27 is 2
  // away and beside it.
  struct Case {
    const char* what;
    Vector3 at;
    int32_t mask;
    bool found;
  } cases[] = {{"ground", {2, 0, 2}, kGround, true},
               {"the lake cut out of it", {6, 0, 6}, kGround, false},
               {"the network's street", {15, 0, 15}, kRoad, true},
               {"the network's end disc", {18.8f, 0, 15}, kRoad, true},
               {"the road", {6, 0, 25.5f}, kRoad, true},
               {"beside the road", {6, 0, 27}, NavMesh::kAllAreas, false}};
  for (const Case& c : cases) EXPECT_EQ(Navigation::SamplePosition(c.at, hit, 0.1f, c.mask), c.found) << c.what;
}

TEST_F(NavMeshTest, BadNavigationDataIsRefusedWithItsPlace) {
  struct Case {
    json component;
    std::string message;
  } cases[] = {
      {{{"type", "NavigationData"}, {"areas", {{{"area", "Lava"}}}}},
       "object 'Map': field 'NavigationData.areas[0].area': unknown area 'Lava'"},
      {{{"type", "NavigationData"}, {"cellSize", 0}}, "field 'NavigationData.cellSize': must be between 0.01 and 10"},
  };
  for (const Case& c : cases) {
    json map = {{"name", "Map"}, {"components", {c.component}}};
    try {
      MakeTemplate(map.dump());
      // Reached when the content was accepted without an exception. An exception of another type
      // is not caught here and fails the test too.
      ADD_FAILURE() << "accepted " << c.component.dump();
    } catch (const Engine::ContentError& e) {
      // The expected text may be any part of the message, so a case can leave out the context in
      // front of it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  std::string error;
  // A direct build reports an empty input through its null result and the error string, where
  // content errors throw.
  EXPECT_FALSE(NavMesh::Build(Engine::NavMeshBuildInput{}, &error));
  EXPECT_EQ(error, "no walkable area to build from");
}

TEST_F(NavMeshTest, WithoutSourcesNothingIsFoundAndTheMeshFollowsItsSources) {
  EXPECT_EQ(Navigation::Current(), nullptr);
  NavMeshHit hit;
  NavMeshPath path;
  // Without a mesh the queries answer false, so callers need not check Current() first.
  EXPECT_FALSE(Navigation::SamplePosition({3, 0, 3}, hit, 1, kGround));
  EXPECT_FALSE(Navigation::CalculatePath({3, 0, 3}, {5, 0, 5}, kGround, path));
  SpawnMap();
  EXPECT_TRUE(Navigation::SamplePosition({3, 0, 8}, hit, 0.1f, kGround));
  Engine::SceneObject* map = Engine::SceneObject::Find("Map");
  ASSERT_NE(map, nullptr);
  // No frame is stepped between the switch and the check, so the mesh has to go, and later come
  // back, at once.
  map->SetActive(false);
  EXPECT_EQ(Navigation::Current(), nullptr);
  map->SetActive(true);
  EXPECT_NE(Navigation::Current(), nullptr);
}

}  // namespace
}  // namespace Varnok::Testing
