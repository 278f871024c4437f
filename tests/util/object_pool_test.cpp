/*
 * Checks a pool that keeps a stack of parked copies for each template. Instantiate takes the top
 * copy if there is one and makes a new one otherwise. The user deactivates and detaches a copy
 * before recycling it, and has to activate it again after getting it back. Clearing the pool or
 * unloading the scene empties it, and the unload also empties the mount point cache.
 */
#include <gtest/gtest.h>

#include "engine/physics/sphere_collider.h"
#include "engine/scene/scene.h"
#include "tests/support/test_world.h"
#include "util/object_pool.h"
#include "util/transform_lookup.h"

namespace Varnok {
namespace {

using Engine::SceneObject;

class ObjectPoolTest : public Testing::TestWorld {
 protected:
  SceneObject* tmpl = MakeTemplate(R"({"name": "FireballFx", "children": [{"name": "Glow"}]})");

  // What a user does when it is done with a copy.
  void Park(SceneObject* copy) {
    copy->SetActive(false);
    copy->GetTransform().SetParent(nullptr);
    ObjectPool::Recycle(tmpl, copy);
  }
};

TEST_F(ObjectPoolTest, RecycledCopyComesBackInactiveThenNewCopiesKeepTheName) {
  SceneObject* first = ObjectPool::Instantiate(tmpl);
  ASSERT_NE(first, tmpl);
  EXPECT_EQ(first->GetName(), "FireballFx");
  EXPECT_TRUE(first->IsActiveInHierarchy());
  Park(first);
  EXPECT_EQ(ObjectPool::FreeCount(tmpl), 1u);

  EXPECT_EQ(ObjectPool::Instantiate(tmpl), first);
  // A new copy starts active, but a reused one comes back as it was parked, so the caller must
  // switch it on.
  EXPECT_FALSE(first->IsActiveSelf());
  EXPECT_EQ(ObjectPool::TemplateCount(), 0u);  // the empty stack is gone

  SceneObject* second = ObjectPool::Instantiate(tmpl);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->GetName(), "FireballFx");
  // The template's child Glow is copied too.
  EXPECT_EQ(second->GetTransform().GetChildCount(), 1);
}

TEST_F(ObjectPoolTest, ComponentTemplatesPoolTheirComponent) {
  // The component pointer itself is the key here, so recycling and asking again must both use
  // `shape`.
  auto* shape = tmpl->AddComponent<Engine::SphereCollider>();
  auto* copy = ObjectPool::Instantiate(shape);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shape);
  copy->GetSceneObject()->SetActive(false);
  ObjectPool::Recycle(shape, copy);
  EXPECT_EQ(ObjectPool::Instantiate(shape), copy);
}

TEST_F(ObjectPoolTest, DestroyedCopiesAreSkippedAndClearDestroysParkedOnes) {
  SceneObject* a = ObjectPool::Instantiate(tmpl);
  SceneObject* b = ObjectPool::Instantiate(tmpl);
  Park(a);
  Park(b);
  // Destroyed behind the pool's back, b leaves a dead entry that Instantiate has to pass over to
  // reach a.
  Engine::Object::DestroyImmediate(b);
  EXPECT_EQ(ObjectPool::Instantiate(tmpl), a);  // b was on top, but is gone

  Park(a);
  // Turns false when the copy is destroyed, which shows that Clear does more than forget it.
  Engine::Ref<SceneObject> parked(a);
  ObjectPool::Clear();
  Step(1);
  EXPECT_FALSE(parked);
  EXPECT_EQ(ObjectPool::FreeCount(tmpl), 0u);
}

TEST_F(ObjectPoolTest, SceneUnloadEmptiesThePoolAndTheMountPointCache) {
  SceneObject* unit = Spawn(R"({"name": "Unit", "children": [{"name": "Body", "children": [{"name": "Head"}]}]})");
  // Both stores are filled first, so the zeros after the unload mean something.
  ASSERT_TRUE(TransformLookup::Lookup(&unit->GetTransform(), "Body/Head"));
  Park(ObjectPool::Instantiate(tmpl));
  ASSERT_EQ(ObjectPool::FreeCount(tmpl), 1u);
  ASSERT_EQ(TransformLookup::CacheSize(), 1u);

  Engine::SceneManager::UnloadScene(Engine::SceneManager::GetActiveScene());
  EXPECT_EQ(ObjectPool::TemplateCount(), 0u);
  EXPECT_EQ(TransformLookup::CacheSize(), 0u);
  // The template itself outlives the unload and can be copied again.
  EXPECT_NE(ObjectPool::Instantiate(tmpl), nullptr);
}

TEST_F(ObjectPoolTest, MissingTemplatesAreReportedNotCopied) {
  // The cast gives the null pointer a type, which selects the overload for scene objects.
  EXPECT_EQ(ObjectPool::Instantiate(static_cast<const SceneObject*>(nullptr)), nullptr);
  ObjectPool::Recycle(nullptr, tmpl);
  // One error comes from the null Instantiate and one from the null Recycle.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
  EXPECT_EQ(ObjectPool::TemplateCount(), 0u);
}

}  // namespace
}  // namespace Varnok
