/*
 * Checks how marker nodes in a unit become mount points and how copies of templates are placed
 * there. A lookup reads the marker's placement, destroys the node and answers later calls from a
 * cache kept per unit. Attachments uses such lookups when a unit is instantiated, and takes its
 * pooled copies from ObjectPool, to which they return when the component is disabled or the unit
 * destroyed. Destruction takes effect in a later step, so tests call Step before checking what is
 * gone.
 */
#include <gtest/gtest.h>

#include "tests/support/test_world.h"
#include "util/attachments.h"
#include "util/object_pool.h"
#include "util/transform_lookup.h"

namespace Varnok {
namespace {

using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Vector3;

// The turn of 90 degrees about y maps local +z to world +x. Head's offset of (0, 1.5, 2) from the
// unit therefore lands at (10 + 2, 1.5, 5) = (12, 1.5, 5).
constexpr const char* kUnit = R"({
  "name": "Unit",
  "transform": {"position": [10, 0, 5], "rotation": {"euler": [0, 90, 0]}},
  "children": [{"name": "Body", "transform": {"position": [0, 1, 0]},
                "children": [{"name": "Head", "transform": {"position": [0, 0.5, 2], "scale": [2, 2, 2]}}]}]
})";

// Compares with a tolerance, because turning a vector through a quaternion leaves rounding errors.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class MountPointTest : public Testing::TestWorld {};

TEST_F(MountPointTest, AMountPointIsReadOnceCachedAndDestroyed) {
  SceneObject* unit = Spawn(kUnit);
  Engine::Transform& t = unit->GetTransform();
  // Head sits 2 ahead on local +z; the unit is turned to face +x.
  auto first = TransformLookup::Lookup(&t, "Body/Head");
  ASSERT_TRUE(first);
  ExpectNear(first->position, {12, 1.5f, 5});
  ExpectNear(first->scale, {2, 2, 2});
  Step(1);
  // The last node of the path is removed, while its parent Body stays.
  EXPECT_EQ(t.Find("Body/Head"), nullptr);
  ASSERT_NE(t.Find("Body"), nullptr);

  // The node no longer exists, so this answer has to come from the cache.
  auto again = TransformLookup::Lookup(&t, "Body/Head");
  ASSERT_TRUE(again);
  ExpectNear(again->position, first->position);
  EXPECT_NEAR(Quaternion::Angle(again->rotation, first->rotation), 0.0f, 0.01f);

  // The cached local placement follows the node.
  t.SetPosition({0, 0, 0});
  // The unit keeps its rotation, so the offset (2, 1.5, 0) is simply added to the new origin.
  ExpectNear(TransformLookup::Lookup(&t, "Body/Head")->position, {2, 1.5f, 0});

  // Another copy has its own marker.
  SceneObject* other = Spawn(kUnit);
  EXPECT_TRUE(TransformLookup::Lookup(&other->GetTransform(), "Body/Head"));
  // Both units use the same path, so two entries show that the cache tells the units apart.
  EXPECT_EQ(TransformLookup::CacheSize(), 2u);
}

TEST_F(MountPointTest, MissingOrInvalidPathsGiveNothingAndRemoveNothing) {
  SceneObject* unit = Spawn(kUnit);
  Engine::Transform& t = unit->GetTransform();
  // Paths whose last part names no marker below the node must not take a
  // real node (or an object outside the unit) for one and destroy it.
  for (const char* path : {"", "Tail", "Body/Tail", "Legs/Head", ".", "Body/..", "Body/", "Body/.", "Body/Head/..",
                           "Body/Head/", "../Unit"}) {
    EXPECT_FALSE(TransformLookup::Lookup(&t, path)) << path;
  }
  EXPECT_FALSE(TransformLookup::Lookup(nullptr, "Body"));
  // Runs any pending destruction, so finding Head afterwards proves that none was requested.
  Step(1);
  EXPECT_NE(t.Find("Body/Head"), nullptr);
  EXPECT_TRUE(unit->IsActiveInHierarchy());
  // Failed lookups must not leave entries behind.
  EXPECT_EQ(TransformLookup::CacheSize(), 0u);
  // A path without "/" names a direct child.
  auto body = TransformLookup::Lookup(&t, "Body");
  ASSERT_TRUE(body);
  // Body lies on the unit's turning axis, so the rotation does not move it: (10, 0, 5) plus (0, 1,
  // 0).
  ExpectNear(body->position, {10, 1, 5});
}

class AttachmentsTest : public Testing::TestWorld {
 protected:
  // Has a position of its own, so a copy that kept it instead of taking the mount point's would be
  // noticed.
  SceneObject* halo = MakeTemplate(R"({"name": "Halo", "transform": {"position": [0, 3, 0]}})");
  SceneObject* flag = MakeTemplate(R"({"name": "Flag"})");
  SceneObject* unitTemplate = MakeTemplate(kUnit);

  AttachmentsTest() {
    // Added to the template, so units instantiated from it bring their attachments along.
    auto* a = unitTemplate->AddComponent<Attachments>();
    // The values are the template, the mount path, a name for the copy, whether it is left
    // inactive, and whether it comes from the pool.
    a->attachments.push_back({halo, "Body/Head", "", false, true});
    a->attachments.push_back({flag, "Missing", "Banner", true, false});
  }
  SceneObject* SpawnUnit() { return Engine::Instantiate(*unitTemplate); }
};

TEST_F(AttachmentsTest, CopiesArePlacedAtMountPointsRenamedAndLeftInactiveOnRequest) {
  SceneObject* unit = SpawnUnit();
  // The copy hangs directly under the unit, not under the marker, which is destroyed once read.
  Engine::Transform* haloCopy = unit->GetTransform().Find("Halo");
  ASSERT_NE(haloCopy, nullptr);
  ExpectNear(haloCopy->GetPosition(), {12, 1.5f, 5});
  ExpectNear(haloCopy->GetLocalScale(), {2, 2, 2});
  EXPECT_TRUE(haloCopy->GetSceneObject()->IsActiveInHierarchy());

  Engine::Transform* banner = unit->GetTransform().Find("Banner");
  // No node is called Missing, yet the copy is still made and attached.
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->GetSceneObject()->IsActiveSelf());
  EXPECT_EQ(unit->GetComponent<Attachments>()->objects.size(), 1u);  // only pooled copies are tracked
}

TEST_F(AttachmentsTest, ACopyNamedLikeAMissingMountPointIsNotTakenForIt) {
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled);
    SceneObject* bare = MakeTemplate(R"({"name": "Bare", "transform": {"position": [4, 0, 0]}})");
    // Path and template share the name Flag, so a lookup made after the copy was attached could
    // find the copy, read it as the marker and destroy it.
    bare->AddComponent<Attachments>()->attachments.push_back({flag, "Flag", "", false, pooled});
    SceneObject* unit = Engine::Instantiate(*bare);
    // Gives a wrongly requested destruction the time to happen.
    Step(1);
    Engine::Transform* copy = unit->GetTransform().Find("Flag");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetSceneObject()->IsActiveInHierarchy());
    // Without a marker the copy sits at the unit's own position.
    ExpectNear(copy->GetPosition(), {4, 0, 0});
    EXPECT_EQ(TransformLookup::CacheSize(), 0u);
  }
}

TEST_F(AttachmentsTest, DisablingRecyclesPooledCopiesDeactivatingKeepsThem) {
  SceneObject* unit = SpawnUnit();
  auto* attachments = unit->GetComponent<Attachments>();
  SceneObject* haloCopy = unit->GetTransform().Find("Halo")->GetSceneObject();

  // Deactivating the unit leaves the component itself enabled, so the pooled copy must stay
  // attached and out of the pool.
  unit->SetActive(false);
  unit->SetActive(true);
  EXPECT_EQ(haloCopy->Parent(), unit);
  EXPECT_EQ(ObjectPool::FreeCount(halo), 0u);

  attachments->SetEnabled(false);
  // Disabling the component detaches the copy, deactivates it and parks it.
  EXPECT_EQ(haloCopy->Parent(), nullptr);
  EXPECT_FALSE(haloCopy->IsActiveSelf());
  EXPECT_EQ(ObjectPool::FreeCount(halo), 1u);
  EXPECT_TRUE(attachments->objects.empty());
  EXPECT_NE(unit->GetTransform().Find("Banner"), nullptr);  // plain copies stay

  // The next unit takes the parked copy back, placed at its own mount point.
  SceneObject* next = SpawnUnit();
  EXPECT_EQ(haloCopy->Parent(), next);
  EXPECT_TRUE(haloCopy->IsActiveInHierarchy());
  ExpectNear(haloCopy->GetTransform().GetPosition(), {12, 1.5f, 5});
}

TEST_F(AttachmentsTest, DestroyingTheUnitReturnsPooledCopiesToThePool) {
  SceneObject* unit = SpawnUnit();
  // The Ref turns false once its object is destroyed, so it can tell whether the copy outlived its
  // unit.
  Engine::Ref<SceneObject> haloCopy(unit->GetTransform().Find("Halo")->GetSceneObject());
  Engine::Object::Destroy(unit);
  Step(1);
  ASSERT_TRUE(haloCopy);
  EXPECT_FALSE(haloCopy->IsActiveSelf());
  EXPECT_EQ(haloCopy->Parent(), nullptr);
  EXPECT_EQ(ObjectPool::FreeCount(halo), 1u);
  // Getting the same object back shows that the parked copy is still usable.
  EXPECT_EQ(SpawnUnit()->GetTransform().Find("Halo")->GetSceneObject(), haloCopy.Get());
}

}  // namespace
}  // namespace Varnok
