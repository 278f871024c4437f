/*
 * Checks a component that applies a list of polygon operations to the region on its own object
 * before the region renders. One test loads a sample scene and compares the areas of polygons and
 * mesh with figures worked out by hand. The others spawn small scenes with unusable steps or
 * circular references and look at the result right after spawning, without a step. There the
 * authored polygons must survive unchanged.
 */
#include <memory>

#include "engine/data/catalog.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene.h"
#include "geometry/region.h"
#include "geometry/region_combination.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

class RegionCombinationTest : public GeometryWorld {};

TEST_F(RegionCombinationTest, SampleMeadowIsJoinedScissoredAndXoredBeforeItRenders) {
  auto catalog = std::make_unique<Engine::Catalog>((SourceDir() / "content").string());
  Engine::Catalog::SetCurrent(catalog.get());
  Engine::SceneManager::LoadSceneNow("scenes/map_combined");
  Step();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
  auto* meadow = Engine::SceneObject::Find("Map/Meadow")->GetComponent<Geometry::Region>();
  // Two fields (400 + 120), less the pond (61.5, touching the ring) and the
  // ring of furrows (14² - 10²).
  EXPECT_NEAR(PolygonsArea(meadow->polygons), 520 - 61.5 - 96, 1e-6);
  Engine::Mesh* grass = Engine::SceneObject::Find("Map/Meadow/grass")->GetComponent<Engine::MeshHolder>()->GetMesh();
  ASSERT_TRUE(grass);
  // 520 - 61.5 - 96 = 362.5, so the mesh must be built from the combined polygons and not from the
  // authored ones.
  EXPECT_NEAR(Measure(*grass).area, 362.5, 1e-4);
  // Equal areas alone would not show that the mesh lies in the right place.
  EXPECT_LT(CoverageError(*grass, meadow->polygons), 1e-6);
  // The current catalog is a raw pointer to a local object, so it is reset before that object goes
  // away.
  Engine::Catalog::SetCurrent(nullptr);
}

TEST_F(RegionCombinationTest, BadStepsLeaveTheAuthoredPolygonsAndSayWhy) {
  struct Case {
    const char* scene;
    // Null when the scene must log no error.
    const char* error;
  } cases[] = {
      {R"({"name": "A", "components": [{"type": "RegionCombination", "steps": [{"operation": "JOIN", "polygon": {"points": [[0, 0], [1, 0], [0, 1]]}}]}]})",
       "region combination 'A': there is no Region on this object"},
      {R"({"name": "A", "components": [{"type": "Region", "polygons": [{"polygon": {"points": [[0, 0], [4, 0], [4, 4], [0, 4]]}}]},
           {"type": "RegionCombination", "steps": [{"operation": "JOIN", "polygon": {"points": [[9, 9], [10, 9], [9, 10]]}},
                                                  {"operation": "SCISSOR"}]}]})",
       "region combination 'A': step 1 names no region and has no polygon of three points or more"},
      {R"({"name": "A", "components": [{"type": "Region", "polygons": [{"polygon": {"points": [[0, 0], [4, 0], [4, 4], [0, 4]]}}]},
           {"type": "RegionCombination", "steps": [{"operation": "JOIN", "region": {"ref": "", "type": "Region"}}]}],
           "children": [{"name": "B"}]})",
       nullptr},
  };
  // In the second scene step 0 is valid and would add a triangle of area 0.5. An area of exactly
  // 16 afterwards shows that one bad step discards the whole list, not just itself.
  for (const Case& c : cases) {
    // The log is shared by the cases, and a message left from an earlier one could satisfy a later
    // check.
    log.Clear();
    Engine::SceneObject* obj = Spawn(c.scene);
    // The first scene has no Region at all, so there is no area to compare.
    if (auto* region = obj->GetComponent<Geometry::Region>()) {
      EXPECT_NEAR(PolygonsArea(region->polygons), 16, 1e-9) << c.scene;
    }
    if (c.error) {
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error)) << c.scene;
    } else {
      EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << c.scene;
    }
  }
}

TEST_F(RegionCombinationTest, CombinationsThatReferToEachOtherAreACycle) {
  Engine::SceneObject* root = Spawn(R"({"name": "Map", "children": [
      {"name": "A", "components": [{"type": "Region", "polygons": [{"polygon": {"points": [[0, 0], [4, 0], [4, 4], [0, 4]]}}]},
        {"type": "RegionCombination", "steps": [{"operation": "JOIN", "region": {"ref": "B", "type": "Region"}}]}]},
      {"name": "B", "components": [{"type": "Region", "polygons": [{"polygon": {"points": [[2, 0], [6, 0], [6, 4], [2, 4]]}}]},
        {"type": "RegionCombination", "steps": [{"operation": "JOIN", "region": {"ref": "A", "type": "Region"}}]}]}]})");
  // A needs B's combined result and B needs A's, so neither can be worked out first.
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "in a cycle"));
  auto* a = root->GetTransform().Find("A")->GetSceneObject()->GetComponent<Geometry::Region>();
  // Joining B, which covers x from 2 to 6, would have given 6 * 4 = 24.
  EXPECT_NEAR(PolygonsArea(a->polygons), 16, 1e-9);
}

}  // namespace
}  // namespace Varnok::Testing
