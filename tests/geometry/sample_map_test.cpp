/*
 * Loads the sample scene from the real content directory, steps it once and then inspects the
 * meshes, roads and street polygons it produced. The catalog made in SetUp has to be current
 * before the scene loads, because the load goes by a content address.
 */
#include <memory>

#include "engine/data/catalog.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene.h"
#include "geometry/levels/level.h"
#include "geometry/network.h"
#include "geometry/path.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

// The sample map of the content directory builds every mesh it asks for.
class SampleMapTest : public GeometryWorld {
 protected:
  void SetUp() override {
    catalog = std::make_unique<Engine::Catalog>((SourceDir() / "content").string());
    Engine::Catalog::SetCurrent(catalog.get());
  }
  // Runs before the fixture's members are destroyed, so the current pointer is cleared while the
  // catalog still exists.
  void TearDown() override { Engine::Catalog::SetCurrent(nullptr); }
  std::unique_ptr<Engine::Catalog> catalog;
};

TEST_F(SampleMapTest, EveryHolderGetsAMeshAndTheMergingRoadsShareTheirEnd) {
  Engine::SceneManager::LoadSceneNow("scenes/map_sample");
  Step();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
  std::vector<Engine::MeshHolder*> holders;
  for (Engine::SceneObject* root : Engine::SceneManager::GetActiveScene().GetRootObjects())
    root->GetComponentsInChildren(holders);
  ASSERT_EQ(holders.size(), 11u);
  for (Engine::MeshHolder* h : holders) {
    // Stops the test on a missing mesh, since the next line dereferences it.
    ASSERT_TRUE(h->GetMesh()) << h->GetTransform().GetPath();
    EXPECT_GT(h->GetMesh()->TriangleCount(), 0) << h->GetTransform().GetPath();
  }

  auto* north = Engine::SceneObject::Find("Map/Roads/North")->GetComponent<Geometry::Path>();
  auto* south = Engine::SceneObject::Find("Map/Roads/South")->GetComponent<Geometry::Path>();
  ASSERT_TRUE(north && south);
  // The roads must meet across their width, not just on the centre line, so both sides and the
  // middle are compared.
  for (float lane : {-0.5f, 0.0f, 0.5f}) {
    Geometry::WayPoints a = north->GetWayPoints(lane), b = south->GetWayPoints(lane);
    ASSERT_GT(a->size(), 20u);
    EXPECT_NEAR(Vector2::Distance(a->back(), b->back()), 0, 1e-4) << lane;
  }
  auto* streets = Engine::SceneObject::Find("Map/Streets")->GetComponent<Geometry::Network>();
  ASSERT_EQ(streets->polygons.size(), 1u);
  EXPECT_TRUE(streets->polygons[0].holes.empty());
  EXPECT_TRUE(Engine::SceneObject::Find("Level")->GetComponent<TDLevel::Level>());
}

}  // namespace
}  // namespace Varnok::Testing
