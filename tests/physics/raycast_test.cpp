// Ray queries: nearest first, layers, shapes, distance limits.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/test_world.h"

namespace Varnok::Engine {
namespace {

using Testing::TestWorld;

class RaycastTest : public TestWorld {
 protected:
  SphereCollider* Sphere(const char* name, Vector3 at, float radius, int layer = 0) {
    SceneObject* o = SceneObject::Create(name);
    o->SetLayer(layer);
    o->GetTransform().SetPosition(at);
    auto* s = o->AddComponent<SphereCollider>();
    s->SetRadius(radius);
    return s;
  }
  std::vector<RaycastHit> Cast(Ray ray, float maxDistance = 1000, int32_t mask = -1, size_t cap = 8) {
    std::vector<RaycastHit> hits(cap);
    hits.resize(static_cast<size_t>(Physics::RaycastAll(ray, maxDistance, mask, hits)));
    return hits;
  }
};

TEST_F(RaycastTest, HitsComeNearestFirstAndRespectLayersDistanceAndCapacity) {
  SphereCollider* far = Sphere("far", {0, 0, 10}, 1);
  SphereCollider* nearer = Sphere("near", {0, 0, 4}, 1, 9);
  Sphere("aside", {5, 0, 6}, 1);
  Ray ray{{0, 0, 0}, {0, 0, 1}};
  auto hits = Cast(ray);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider, nearer);
  EXPECT_NEAR(hits[0].distance, 3, 1e-5f);
  EXPECT_NEAR(hits[0].point.z, 3, 1e-5f);
  EXPECT_EQ(hits[1].collider, far);
  EXPECT_EQ(Cast(ray, 1000, ~(1 << 9)).size(), 1u);  // layer 9 left out
  EXPECT_EQ(Cast(ray, 2.5f).size(), 0u);             // both beyond reach
  auto one = Cast(ray, 1000, -1, 1);                  // a full buffer keeps the nearest
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].collider, nearer);
  nearer->GetSceneObject()->SetActive(false);
  EXPECT_EQ(Cast(ray).front().collider, far);
}

TEST_F(RaycastTest, RotatedBoxesAndRaysStartingInsideOrPointingAway) {
  SceneObject* o = SceneObject::Create("box");
  o->GetTransform().SetPosition({0, 0, 10});
  o->GetTransform().SetEulerAngles({0, 45, 0});
  auto* box = o->AddComponent<BoxCollider>();
  box->SetSize({2, 2, 2});
  // The box turned 45 degrees shows its edge: the ray meets it sqrt(2) before its centre.
  auto hits = Cast(Ray{{0, 0, 0}, {0, 0, 1}});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].distance, 10 - std::sqrt(2.0f), 1e-4f);
  // A ray that passes beside the turned box misses it, one just inside hits.
  EXPECT_TRUE(Cast(Ray{{1.5f, 0, 0}, {0, 0, 1}}).empty());
  EXPECT_EQ(Cast(Ray{{1.3f, 0, 0}, {0, 0, 1}}).size(), 1u);
  EXPECT_TRUE(Cast(Ray{{0, 0, 0}, {0, 0, -1}}).empty());
  Sphere("around", {0, 0, 0}, 2);
  auto inside = Cast(Ray{{0, 0, 0}, {0, 0, -1}});
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].distance, 0);
}

}  // namespace
}  // namespace Varnok::Engine
