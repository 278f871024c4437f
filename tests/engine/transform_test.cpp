// World placement: kept world values follow every change above them, and
// the shortcut for plain grouping objects gives the very bits of the full
// formulas.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::Quaternion;
using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;

class TransformTest : public TestWorld {};

bool SameBits(Vector3 a, Vector3 b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

struct Chain {
  Transform *root, *mid, *leaf;
};

Chain MakeChain() {
  SceneObject* r = SceneObject::Create("Root");
  SceneObject* m = SceneObject::Create("Mid", &r->GetTransform());
  SceneObject* l = SceneObject::Create("Leaf", &m->GetTransform());
  return {&r->GetTransform(), &m->GetTransform(), &l->GetTransform()};
}

// Every read of the kept chain equals the read of a chain built afresh with
// the same local values, bit for bit.
void ExpectLikeFresh(const Chain& kept) {
  Chain fresh = MakeChain();
  for (auto [from, to] : {std::pair{kept.root, fresh.root}, {kept.mid, fresh.mid}, {kept.leaf, fresh.leaf}}) {
    to->SetLocalPosition(from->GetLocalPosition());
    to->SetLocalRotation(from->GetLocalRotation());
    to->SetLocalScale(from->GetLocalScale());
  }
  EXPECT_TRUE(SameBits(kept.leaf->GetPosition(), fresh.leaf->GetPosition()));
  EXPECT_TRUE(SameBits(kept.leaf->GetLossyScale(), fresh.leaf->GetLossyScale()));
  SceneObject::DestroyImmediate(fresh.root->GetSceneObject());
}

TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAbove) {
  Chain c = MakeChain();
  c.leaf->SetLocalPosition({1, 0, 2});
  c.mid->SetLocalPosition({3, 0, 0});
  EXPECT_EQ(c.leaf->GetPosition(), (Vector3{4, 0, 2}));
  EXPECT_EQ(c.leaf->GetPosition(), (Vector3{4, 0, 2}));  // read again: kept

  c.root->SetLocalPosition({0, 0, 10});
  EXPECT_EQ(c.leaf->GetPosition(), (Vector3{4, 0, 12}));
  ExpectLikeFresh(c);
  c.mid->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  ExpectLikeFresh(c);
  c.root->SetLocalScale({2, 2, 2});
  EXPECT_EQ(c.leaf->GetLossyScale(), (Vector3{2, 2, 2}));
  ExpectLikeFresh(c);
  c.mid->SetLocalRotation(Quaternion::Identity());
  c.root->SetLocalScale({1, 1, 1});
  ExpectLikeFresh(c);

  // Another parent, and none.
  SceneObject* other = SceneObject::Create("Other");
  other->GetTransform().SetLocalPosition({-5, 0, 0});
  c.leaf->SetParent(&other->GetTransform(), false);
  EXPECT_EQ(c.leaf->GetPosition(), (Vector3{-4, 0, 2}));
  other->GetTransform().SetLocalScale({3, 1, 1});
  EXPECT_EQ(c.leaf->GetLossyScale(), (Vector3{3, 1, 1}));
  c.leaf->SetParent(nullptr, false);
  EXPECT_EQ(c.leaf->GetPosition(), (Vector3{1, 0, 2}));
  EXPECT_EQ(c.leaf->GetLossyScale(), (Vector3{1, 1, 1}));
}

// A parent with no rotation and unit scale maps points by adding its
// position: the same bits as rotating by the identity and scaling by one,
// zeros of either sign and huge values included.
TEST_F(TransformTest, PlainParentsMapPointsAsTheFullFormulasDo) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Vector3> positions{{0, 0, 0}, {-0.0f, 0, -0.0f}, {3.5f, -0.0f, -2}, {1e30f, -1e-30f, 7}};
  const std::vector<Vector3> points{{0, 0, 0},  {-0.0f, -0.0f, -0.0f}, {1.25f, 0, -3}, {-0.0f, 5, 0},
                                    {1e-38f, -1e38f, 2}, {inf, 0, 1},      {nan, -0.0f, 2}};
  for (Vector3 at : positions) {
    SceneObject* o = SceneObject::Create("Plain");
    Transform& t = o->GetTransform();
    t.SetLocalPosition(at);
    for (Vector3 v : points) {
      Vector3 full = at + Quaternion::Identity() * Vector3::Scale(v, Vector3::One());
      Vector3 got = t.TransformPoint(v);
      EXPECT_TRUE(SameBits(got, full) || (std::isnan(full.x) && std::isnan(got.x)))
          << "at " << at.x << "," << at.y << "," << at.z << " point " << v.x << "," << v.y << "," << v.z;
      Vector3 d = v - at;
      Vector3 back = Quaternion::Identity().Inverse() * d;
      Vector3 inv = t.InverseTransformPoint(v);
      EXPECT_TRUE(SameBits(inv, back) || (std::isnan(back.x) && std::isnan(inv.x)))
          << "inverse at " << at.x << "," << at.y << "," << at.z << " point " << v.x << "," << v.y << "," << v.z;
    }
    SceneObject::DestroyImmediate(o);
  }
}

}  // namespace
}  // namespace Varnok::Testing
