/*
 * Checks sphere overlap queries and box overlap tests against answers found by simpler means. The
 * fixture builds a random scene, puts the same random spheres to the physics query and to a loop
 * over its own collider list, then changes the objects and compares again, so that stale lookup
 * data shows up as a difference. Fixed layouts cover result order, full buffers, bad arguments and
 * single shapes at exact distances. The last test calls the box overlap test directly and takes a
 * point found inside both boxes as proof.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_tests.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/test_world.h"

namespace Varnok::Engine {
namespace {

using Testing::TestWorld;

class OverlapQueryTest : public TestWorld {
 protected:
  // The reference: every live collider tested one by one.
  std::vector<Collider*> BruteForce(Vector3 c, float r, int32_t mask, size_t cap) const {
    std::vector<Collider*> out;
    for (const Ref<Collider>& ref : colliders) {
      Collider* col = ref.Get();
      // Destroyed colliders read as null. The rest must be enabled themselves and have no inactive
      // object above them.
      if (!col || !col->IsActiveAndEnabled() || !col->GetSceneObject()->IsActiveInHierarchy()) continue;
      // The bit at the layer's position decides. With the mask for layers 8 and 9, which is 768,
      // layer 9 gives 768 >> 9 = 1 and is kept, while layer 10 gives 0 and is skipped. The
      // unsigned cast keeps the shift plain for a mask of -1.
      if (!((static_cast<uint32_t>(mask) >> col->GetSceneObject()->GetLayer()) & 1u)) continue;
      if (col->OverlapsSphere(c, r)) out.push_back(col);
    }
    // Sorting comes before the cut, because a full result must hold the lowest instance IDs in
    // rising order, not just some of the matches.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    if (out.size() > cap) out.resize(cap);
    return out;
  }

  std::vector<Collider*> Query(Vector3 c, float r, int32_t mask, size_t cap) {
    std::vector<Collider*> buffer(cap, nullptr);
    int n = Physics::OverlapSphere(c, r, mask, buffer);
    // The buffer's size is the cap handed to the query; the unused null places are dropped so that
    // the result compares directly with the reference.
    buffer.resize(static_cast<size_t>(n));
    return buffer;
  }

  static float R(float lo, float hi) { return Random::Engine().Range(lo, hi); }
  // The upper bound is excluded, so I(0, 4) == 0 holds one time in four.
  static int I(int lo, int hiExclusive) { return Random::Engine().Range(lo, hiExclusive); }

  Collider* AddRandomCollider(SceneObject* o) {
    Collider* c;
    if (I(0, 2) == 0) {
      auto* s = o->AddComponent<SphereCollider>();
      s->SetRadius(R(0.1f, 3.0f));
      c = s;
    } else {
      auto* b = o->AddComponent<BoxCollider>();
      // Now and then a box far wider than a grid cell.
      float big = I(0, 20) == 0 ? 30.0f : 1.0f;
      b->SetSize({R(0.2f, 6.0f) * big, R(0.2f, 3.0f), R(0.2f, 6.0f)});
      c = b;
    }
    c->SetCenter({R(-1, 1), R(-1, 1), R(-1, 1)});
    // BruteForce knows just the colliders in this list; one left out would be found by the query
    // alone and fail the comparison.
    colliders.emplace_back(c);
    return c;
  }

  void BuildScene(int count) {
    static constexpr int kLayers[] = {0, 8, 9, 10};
    for (int i = 0; i < count; ++i) {
      Transform* parent = nullptr;
      // About one object in four hangs under an earlier one, so its place depends on the parent's
      // turn and scale, and it can be inactive through its parent.
      if (!objects.empty() && I(0, 4) == 0) {
        if (SceneObject* p = objects[static_cast<size_t>(I(0, static_cast<int>(objects.size())))].Get())
          parent = &p->GetTransform();
      }
      SceneObject* o = SceneObject::Create("o" + std::to_string(i), parent);
      o->SetLayer(kLayers[I(0, 4)]);
      Transform& t = o->GetTransform();
      t.SetLocalPosition({R(-40, 40), R(-2, 2), R(-40, 40)});
      t.SetLocalEulerAngles({R(0, 360), R(0, 360), R(0, 360)});
      if (I(0, 4) == 0) t.SetLocalScale({R(0.5f, 2), R(0.5f, 2), R(0.5f, 2)});
      if (I(0, 3) == 0) o->AddComponent<KinematicBody>();
      Collider* c = AddRandomCollider(o);
      if (I(0, 10) == 0) AddRandomCollider(o);
      // This switches off the first collider; a second one on the same object stays on and must
      // still be found.
      if (I(0, 10) == 0) c->SetEnabled(false);
      objects.emplace_back(o);
    }
    // Objects are switched off after the whole scene stands, so active children under an inactive
    // parent occur as well.
    for (auto& ref : objects)
      if (I(0, 20) == 0) ref->SetActive(false);
  }

  // Moves, turns, rescales, re-layers, toggles, reparents and destroys.
  void Mutate() {
    for (auto& ref : objects) {
      SceneObject* o = ref.Get();
      if (!o) continue;
      Transform& t = o->GetTransform();
      // Twelve outcomes are drawn and ten have a case, so about one object in six is left as it
      // was.
      switch (I(0, 12)) {
        case 0:
          if (auto* body = o->GetComponent<KinematicBody>()) body->SetPosition({R(-40, 40), R(-2, 2), R(-40, 40)});
          else t.SetPosition({R(-40, 40), R(-2, 2), R(-40, 40)});
          break;
        case 1: t.Translate({R(-3, 3), 0, R(-3, 3)}); break;
        case 2: t.SetLocalEulerAngles({R(0, 360), R(0, 360), R(0, 360)}); break;
        case 3: t.SetLocalScale({R(0.5f, 2), R(0.5f, 2), R(0.5f, 2)}); break;
        // Layers 0 and 10 turn into 8 as well, so they thin out from round to round.
        case 4: o->SetLayer(o->GetLayer() == 8 ? 9 : 8); break;
        case 5: o->SetActive(!o->IsActiveSelf()); break;
        case 6:
          if (auto* c = o->GetComponent<Collider>()) c->SetEnabled(!c->IsEnabled());
          break;
        case 7: {
          SceneObject* p = objects[static_cast<size_t>(I(0, static_cast<int>(objects.size())))].Get();
          // A draw that hits the object itself or a destroyed one leaves it without a parent. The
          // second argument is random too, so both ways of reparenting are tried.
          t.SetParent(p && p != o ? &p->GetTransform() : nullptr, I(0, 2) == 0);
          break;
        }
        case 8:
          if (auto* s = o->GetComponent<SphereCollider>()) s->SetRadius(R(0.1f, 3.0f));
          break;
        case 9:
          // About one object in 48 is destroyed per round. Its entry stays in the list and reads
          // as null from then on.
          if (I(0, 4) == 0) Object::Destroy(o);
          break;
        default: break;
      }
    }
    Step(1);  // destructions land at the end of the frame
  }

  void ExpectMatchesReference(int queries) {
    // The masks use the layers that BuildScene hands out; -1 takes in every layer and 0 must match
    // nothing.
    static constexpr int32_t kMasks[] = {-1, 1 << 8, (1 << 8) | (1 << 9), 1 << 0, 1 << 10, 0};
    // Caps of 5 and 1 fill up often, which tests that the right matches are kept and not just how
    // many.
    static constexpr size_t kCaps[] = {Physics::kMaxOverlapResults, 5, 1};
    for (int q = 0; q < queries; ++q) {
      Vector3 c{R(-45, 45), R(-3, 3), R(-45, 45)};
      // Mostly search radii; now and then one wider than the whole grid.
      float r = I(0, 25) == 0 ? R(100, 500) : R(0, 12);
      int32_t mask = kMasks[I(0, 6)];
      size_t cap = kCaps[I(0, 3)];
      ASSERT_EQ(Query(c, r, mask, cap), BruteForce(c, r, mask, cap))
          << "query " << q << " at (" << c.x << ", " << c.y << ", " << c.z << ") r=" << r << " mask=" << mask
          << " cap=" << cap;
    }
  }

  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<Collider>> colliders;
};

TEST_F(OverlapQueryTest, RandomScenesMatchTheBruteForceReference) {
  BuildScene(400);
  ExpectMatchesReference(300);
  for (int round = 0; round < 4; ++round) {
    Mutate();
    ExpectMatchesReference(300);
  }
}

TEST_F(OverlapQueryTest, FullBufferKeepsTheLowestIdsAndTwoCollidersCountTwice) {
  std::vector<Collider*> all;
  for (int i = 0; i < 250; ++i) {
    SceneObject* o = SceneObject::Create("u");
    // Sixteen spheres to a row, 0.5 apart: i = 249 lands at x 4.5, z 7.5. The whole grid lies well
    // inside the query's radius of 20.
    o->GetTransform().SetPosition({static_cast<float>(i % 16) * 0.5f, 0, static_cast<float>(i / 16) * 0.5f});
    all.push_back(o->AddComponent<SphereCollider>());
  }
  SceneObject* twin = SceneObject::Create("twin");
  auto* a = twin->AddComponent<SphereCollider>();
  auto* b = twin->AddComponent<BoxCollider>();

  auto got = Query({4, 0, 4}, 20, Physics::kAllLayers, Physics::kMaxOverlapResults);
  // There are 252 colliders in reach, counting the twin's two, for 200 places. The first 200
  // created are expected, as they have the lowest IDs.
  ASSERT_EQ(got.size(), 200u);
  EXPECT_EQ(got, std::vector<Collider*>(all.begin(), all.begin() + 200));

  // The twin's colliders were created last and would be the first to be cut, so this query is
  // small enough for both to fit in its 10 places.
  auto near = Query({0, 0, 0}, 0.1f, Physics::kAllLayers, 10);
  EXPECT_EQ(std::count(near.begin(), near.end(), a), 1);
  EXPECT_EQ(std::count(near.begin(), near.end(), b), 1);
}

TEST_F(OverlapQueryTest, BadArgumentsFindNothing) {
  SceneObject::Create("x")->AddComponent<SphereCollider>();
  std::array<Collider*, 4> buffer{};
  // The valid call comes first to show that the sphere can be found, so the zeros after it come
  // from the bad arguments.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, -1, buffer), 1);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1, -1, buffer), 0);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, std::nanf(""), -1, buffer), 0);
  EXPECT_EQ(Physics::OverlapSphere({std::nanf(""), 0, 0}, 1, -1, buffer), 0);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1, -1, std::span<Collider*>()), 0);
}

struct ShapeCase {
  const char* what;
  bool box;
  Vector3 sizeOrRadius;  // box size, or radius in x
  Vector3 center;        // collider's local center
  Vector3 euler;         // object's rotation
  Vector3 scale;
  Vector3 query;
  float radius;
  bool expected;
};

// GoogleTest finds this function by its name and uses it to print a failing case as its
// description.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class ShapeCaseTest : public TestWorld, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeCaseTest, SphereQueryAgainstShape) {
  const ShapeCase& c = GetParam();
  SceneObject* o = SceneObject::Create("shape");
  o->GetTransform().SetLocalEulerAngles(c.euler);
  o->GetTransform().SetLocalScale(c.scale);
  Collider* col;
  if (c.box) {
    auto* b = o->AddComponent<BoxCollider>();
    b->SetSize(c.sizeOrRadius);
    col = b;
  } else {
    auto* s = o->AddComponent<SphereCollider>();
    s->SetRadius(c.sizeOrRadius.x);
    col = s;
  }
  col->SetCenter(c.center);
  std::array<Collider*, 2> buffer{};
  // The world holds one collider, so the count is 1 or 0; the second place in the buffer would
  // reveal a collider reported twice.
  EXPECT_EQ(Physics::OverlapSphere(c.query, c.radius, -1, buffer), c.expected ? 1 : 0) << c.what;
}

// Touching counts as overlap: radii 1 and 1 meet at distance 2 but not at 2.01. A box corner at
// (1, 1) is about 0.707 from (1.5, 1.5), so radius 0.5 misses and 0.71 hits. A quarter turn about
// y carries a centre at z 2 to x 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeCaseTest,
    ::testing::Values(
        ShapeCase{"spheres touching", false, {1, 0, 0}, {}, {}, {1, 1, 1}, {2, 0, 0}, 1, true},
        ShapeCase{"spheres apart", false, {1, 0, 0}, {}, {}, {1, 1, 1}, {2.01f, 0, 0}, 1, false},
        ShapeCase{"sphere scaled by its largest axis", false, {1, 0, 0}, {}, {}, {1, 2, 1}, {2.9f, 0, 0}, 1, true},
        ShapeCase{"center turns with the object", false, {0.5f, 0, 0}, {0, 0, 2}, {0, 90, 0}, {1, 1, 1}, {2, 0, 0}, 0.1f, true},
        ShapeCase{"turned center leaves +z", false, {0.5f, 0, 0}, {0, 0, 2}, {0, 90, 0}, {1, 1, 1}, {0, 0, 2}, 0.1f, false},
        ShapeCase{"box face touching", true, {2, 2, 2}, {}, {}, {1, 1, 1}, {1.5f, 0, 0}, 0.5f, true},
        ShapeCase{"box corner out of reach", true, {2, 2, 2}, {}, {}, {1, 1, 1}, {1.5f, 1.5f, 0}, 0.5f, false},
        ShapeCase{"box corner in reach", true, {2, 2, 2}, {}, {}, {1, 1, 1}, {1.5f, 1.5f, 0}, 0.71f, true},
        ShapeCase{"turned box lies along z", true, {4, 1, 1}, {}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1.9f}, 0.1f, true},
        ShapeCase{"turned box left x", true, {4, 1, 1}, {}, {0, 90, 0}, {1, 1, 1}, {1.9f, 0, 0}, 0.1f, false},
        ShapeCase{"box edges scale", true, {1, 1, 1}, {}, {}, {1, 1, 3}, {0, 0, 1.9f}, 0.5f, true},
        ShapeCase{"box above the query height", true, {2, 2, 2}, {0, 5, 0}, {}, {1, 1, 1}, {0, 0, 0}, 3.9f, false}));

// Box-box separation: a sampled point inside both boxes proves they overlap.
TEST(ShapeTestsBoxes, NeverMissesABoxPairThatSharesAPoint) {
  Random rng;
  rng.Seed(7);
  auto inside = [](const WorldShape& b, Vector3 p) {
    // Undoing the box's rotation puts the point in the box's own axes, where being inside is one
    // comparison per axis.
    Vector3 l = b.rotation.Inverse() * (p - b.center);
    return std::fabs(l.x) <= b.halfExtents.x && std::fabs(l.y) <= b.halfExtents.y && std::fabs(l.z) <= b.halfExtents.z;
  };
  auto randomBox = [&] {
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.center = {rng.Range(-1.5f, 1.5f), rng.Range(-1.5f, 1.5f), rng.Range(-1.5f, 1.5f)};
    s.halfExtents = {rng.Range(0.1f, 1.2f), rng.Range(0.1f, 1.2f), rng.Range(0.1f, 1.2f)};
    s.rotation = Quaternion::Euler(rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f));
    return s;
  };
  int overlapping = 0;
  for (int pair = 0; pair < 400; ++pair) {
    WorldShape a = randomBox(), b = randomBox();
    bool sampled = false;
    for (int k = 0; k < 3000 && !sampled; ++k) {
      // The point is drawn within a's extents, so it lies in a from the start and needs testing
      // against b alone.
      Vector3 p{rng.Range(-1.f, 1.f) * a.halfExtents.x, rng.Range(-1.f, 1.f) * a.halfExtents.y, rng.Range(-1.f, 1.f) * a.halfExtents.z};
      sampled = inside(b, a.center + a.rotation * p);
    }
    // Finding no shared point proves nothing, since a thin overlap can slip past 3000 samples, so
    // such pairs are not judged.
    if (sampled) {
      ++overlapping;
      EXPECT_TRUE(ShapeTests::ShapesOverlap(a, b)) << "pair " << pair;
      EXPECT_TRUE(ShapeTests::ShapesOverlap(b, a)) << "pair " << pair;
    }
  }
  EXPECT_GT(overlapping, 50);  // the sample is not degenerate
  WorldShape far = randomBox();
  // No corner is more than about 2.1 from its box's centre, and the other centre has x of at most
  // 1.5, so the gap of at least 8.5 keeps the two apart at any rotation.
  far.center = {10, 0, 0};
  EXPECT_FALSE(ShapeTests::ShapesOverlap(randomBox(), far));
}

}  // namespace
}  // namespace Varnok::Engine
