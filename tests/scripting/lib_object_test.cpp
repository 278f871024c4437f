// API.Object: scene objects as scripts see them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.h"
#include "scripting/trigger.h"
#include "tests/scripting/scripting_world.h"
#include "util/object_pool.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Root
//   Alpha (tag "Slot", at (4, 0, 0))
//     Alpha Child
//   Beta  (inactive, at (0, 0, 4))
//     Hidden
//   Gamma (at (-4, 0, 0))
class LibObject : public ScriptingWorld {
 protected:
  // Builds the tree drawn above and hands its nodes to Lua as globals. Beta is switched off only
  // after Hidden is under it, so Hidden is inactive through its parent and not by its own flag.
  LibObject() {
    root = Engine::SceneObject::Create("Root");
    alpha = Engine::SceneObject::Create("Alpha", &root->GetTransform());
    alpha->SetTag("Slot");
    alpha->GetTransform().SetPosition({4, 0, 0});
    Engine::SceneObject::Create("Alpha Child", &alpha->GetTransform());
    beta = Engine::SceneObject::Create("Beta", &root->GetTransform());
    beta->GetTransform().SetPosition({0, 0, 4});
    Engine::SceneObject::Create("Hidden", &beta->GetTransform());
    beta->SetActive(false);
    gamma = Engine::SceneObject::Create("Gamma", &root->GetTransform());
    gamma->GetTransform().SetPosition({-4, 0, 0});
    SetGlobal("root", root);
    SetGlobal("alpha", alpha);
    SetGlobal("beta", beta);
    SetGlobal("gamma", gamma);
  }
  Engine::SceneObject *root, *alpha, *beta, *gamma;
};

// The boolean arguments decide most cases here. FindChild takes "include inactive" and then
// "partial name", so 'Child' matches 'Alpha Child' only with the last one true. The search starts
// at the given node itself, which is why Root finds Root. FindParent takes only the inactive flag:
// from Hidden it passes over the inactive Beta to reach Root, and returns Beta only when asked to
// include it.
TEST_F(LibObject, FindingObjects) {
  Run(R"(
    local O = API.Object
    local function name(o) return o and tostring(o) or 'nil' end
    assert(name(O.Find('Alpha')) == 'Alpha (SceneObject)')
    assert(O.Find('Hidden') == nil, 'inactive objects are not found')
    assert(name(O.FindWithTag('Slot')) == 'Alpha (SceneObject)')
    assert(O.FindWithTag('Nothing') == nil)
    assert(name(O.FindChild(root, 'Root', false, false)) == 'Root (SceneObject)', 'the node itself counts')
    assert(name(O.FindChild(root, 'Child', false, true)) == 'Alpha Child (SceneObject)')
    assert(O.FindChild(root, 'Hidden', false, false) == nil)
    assert(name(O.FindChild(root, 'Hidden', true, false)) == 'Hidden (SceneObject)')
    assert(O.FindChild(root, 'Child', false, false) == nil, 'whole names unless partial')
    local hidden = O.FindChild(root, 'Hidden', true, false)
    assert(name(O.FindParent(hidden, 'Root', false)) == 'Root (SceneObject)', 'inactive ancestors are skipped')
    assert(O.FindParent(hidden, 'Beta', false) == nil)
    assert(name(O.FindParent(hidden, 'Beta', true)) == 'Beta (SceneObject)')
    assert(O.GetHierarchy(hidden) == '/Root/Beta/Hidden')
    local active = O.FindAllImmediateChildren(root, false)
    assert(#active == 2 and active[1] == alpha and active[2] == gamma)
    assert(#O.FindAllImmediateChildren(root, true) == 3)
  )");
}

// Distances use x and z only. From (1, 3), Beta at (0, 4) is about 1.4 away and Alpha at (4, 0)
// about 4.2, so the inactive flag alone decides between them. From (0, 0), Alpha and Gamma are
// both exactly 4 away and the later sibling, Gamma, is returned. An object without children gives
// nil.
TEST_F(LibObject, NearestChildByGroundDistanceLaterSiblingWinsTies) {
  Run(R"(
    local O = API.Object
    assert(O.GetNearestChild(root, 3, 0, false) == alpha)
    assert(O.GetNearestChild(root, 1, 3, false) == alpha, 'Beta is nearer but inactive')
    assert(O.GetNearestChild(root, 1, 3, true) == beta)
    assert(O.GetNearestChild(root, 0, 0, false) == gamma, 'Alpha and Gamma tie')
    assert(O.GetNearestChild(O.Find('Alpha Child'), 0, 0, true) == nil)
  )");
}

// SetParent keeps the local values, so Gamma's (1, 2, 3) under Alpha at (4, 0, 0) becomes (5, 2,
// 3) in the world. Alpha Child already has index 0, so Gamma arrives at 1, and the index 1.9 is
// cut down to 1. SetPosition copies another object's world position while SetPosition2 takes three
// numbers. Turning Alpha by 90 degrees about y carries the child from (1, 0, 0) to (0, 0, -1),
// compared with a tolerance because of float rounding.
TEST_F(LibObject, HierarchyAndPlacement) {
  Run(R"(
    local O = API.Object
    O.SetLocalPosition2(gamma, 1, 2, 3)
    O.SetParent(gamma, alpha)                 -- keeps the local values
    local p = O.GetLocalPosition(gamma)
    assert(p[1] == 1 and p[2] == 2 and p[3] == 3)
    p = O.GetPosition(gamma)
    assert(p[1] == 5 and p[2] == 2 and p[3] == 3, table.concat(p, ','))
    assert(O.GetParent(gamma) == alpha and O.GetSiblingIndex(gamma) == 1)
    O.SetAsFirstSibling(gamma)
    assert(O.GetSiblingIndex(gamma) == 0)
    O.SetSiblingIndex(gamma, 1.9)
    assert(O.GetSiblingIndex(gamma) == 1)
    O.SetParent(gamma, nil)
    assert(O.GetParent(gamma) == nil and O.GetHierarchy(gamma) == '/Gamma')
    O.SetPosition(gamma, alpha)
    p = O.GetPosition(gamma)
    assert(p[1] == 4 and p[2] == 0 and p[3] == 0)
    O.SetScale(gamma, 2, 2, 2)
    O.SetGlobalRotation(gamma, 0, 90, 0)
    O.SetPosition2(alpha, 0, 0, 0)
    local child = O.FindChild(alpha, 'Alpha Child', false, false)
    O.SetLocalPosition2(child, 1, 0, 0)
    O.SetRotation(alpha, 0, 90, 0)            -- +x turns toward -z
    p = O.GetPosition(child)
    assert(math.abs(p[1]) < 1e-5 and math.abs(p[3] + 1) < 1e-5, table.concat(p, ','))
    assert(O.GetActiveSelf(beta) == false and O.GetActiveInHierarchy(O.FindChild(beta, 'Hidden', true, false)) == false)
    assert(O.GetTag(alpha) == 'Slot')
  )");
  // Read from C++ because the script above only sets the scale.
  EXPECT_FLOAT_EQ(gamma->GetTransform().GetLocalScale().y, 2.0f);
}

// Instantiate keeps the template's local values: (0, 1, 0) under Alpha gives (4, 1, 0).
// InstantiateAt2 places the copy at the three numbers given. InstantiateAt takes the parent and
// then the object whose position to use, so the copy is a child of Gamma, which stands at x = -4,
// yet ends up at Alpha's x = 4.
TEST_F(LibObject, InstantiateCopiesUnderTheParentAndActivates) {
  // The template is inactive, so an active copy shows that instantiating switched it on.
  Engine::SceneObject* tmpl = MakeTemplate(R"({"name": "Marker", "active": false, "transform": {"position": [0, 1, 0]}})");
  SetGlobal("template", tmpl);
  Run(R"(
    local O = API.Object
    local a = O.Instantiate(template, alpha)
    assert(tostring(a) == 'Marker (SceneObject)' and O.GetParent(a) == alpha and O.GetActiveSelf(a))
    local p = O.GetPosition(a)
    assert(p[1] == 4 and p[2] == 1, 'local values kept under the parent')
    local b = O.InstantiateAt2(template, nil, 7, 8, 9)
    p = O.GetPosition(b)
    assert(O.GetParent(b) == nil and p[1] == 7 and p[2] == 8 and p[3] == 9 and O.GetActiveSelf(b))
    local c = O.InstantiateAt(template, gamma, alpha)
    p = O.GetPosition(c)
    assert(O.GetParent(c) == gamma and p[1] == 4 and p[3] == 0)
    local n = O.NewSceneObject()
    assert(tostring(n) == 'New Game Object (SceneObject)' and O.GetParent(n) == nil)
  )");
  // Only the copies are activated; the template keeps its own flag.
  EXPECT_FALSE(tmpl->IsActiveSelf());
}

// A plain Destroy takes effect at the end of the frame, a delayed one after the given seconds. An
// explicit nil is accepted and does nothing, but a call without arguments, or with three, matches
// no overload and is an error.
TEST_F(LibObject, DestroyNowOrAfterADelayAndNothingElse) {
  // These are Refs because they turn false once the object is destroyed; a raw pointer would
  // dangle and could not be tested.
  Engine::Ref<Engine::SceneObject> a = Engine::SceneObject::Create("A");
  Engine::Ref<Engine::SceneObject> b = Engine::SceneObject::Create("B");
  SetGlobal("a", a.Get());
  SetGlobal("b", b.Get());
  Run("API.Object.Destroy(a) API.Object.Destroy(b, 0.5) API.Object.Destroy(nil)");
  EXPECT_TRUE(a);  // the end of the frame
  Step();
  EXPECT_FALSE(a);
  // 0.3 s is short of the 0.5 s delay; the second 0.3 s makes 0.6 and passes it.
  RunFor(0.3);
  EXPECT_TRUE(b);
  RunFor(0.3);
  EXPECT_FALSE(b);
  EXPECT_THAT(ErrorOf("API.Object.Destroy(alpha, 1, 2)"),
              HasSubstr("invalid arguments to method: Varnok.Lua.LibObject.Destroy"));
  EXPECT_THAT(ErrorOf("API.Object.Destroy()"), HasSubstr("invalid arguments to method: Varnok.Lua.LibObject.Destroy"));
}

// Fills a pool with one parked copy, clears it from the script and checks both the pool's count
// and the object's end.
TEST_F(LibObject, ClearCachedMeshEmptiesEveryPool) {
  Engine::SceneObject* tmpl = MakeTemplate(R"({"name": "Spark"})");
  Engine::Ref<Engine::SceneObject> parked = ObjectPool::Instantiate(tmpl);
  // The copy is switched off and handed back, so it is the one free entry counted next.
  parked->SetActive(false);
  ObjectPool::Recycle(tmpl, parked.Get());
  ASSERT_EQ(ObjectPool::FreeCount(tmpl), 1u);
  Run("API.Object.ClearCachedMesh()");
  // The pool forgets the copy at once, while the object itself lives until the next step has run.
  EXPECT_EQ(ObjectPool::FreeCount(tmpl), 0u);
  Step();
  EXPECT_FALSE(parked);
  EXPECT_NE(ObjectPool::Instantiate(tmpl), nullptr);  // the pool still hands out new copies
  EXPECT_THAT(ErrorOf("API.Object.ClearCachedMesh(1)"),
              HasSubstr("invalid arguments to method: Varnok.Lua.LibObject.ClearCachedMesh"));
}

// Finds objects by the id of their trigger, switches one component by its type name and checks the
// wording of the errors.
TEST_F(LibObject, ComponentsTriggersAndScenes) {
  // Two triggers on different objects, so the script can show that ids lead back to the right
  // owner and that disabling Alpha's trigger leaves Gamma's alone.
  Lua::Trigger* first = Attach<Lua::Trigger>(gamma, Script("t", "return {}"));
  Lua::Trigger* second = Attach<Lua::Trigger>(alpha, Script("t", "return {}"));
  Run(R"(
    local O = API.Object
    local id = O.GetTriggerId(alpha)
    assert(O.GetById(id) == alpha and O.GetById(O.GetTriggerId(gamma)) == gamma)
    assert(O.GetById(12345) == nil)
    O.SetComponentEnabled(alpha, 'Trigger', false)
  )");
  EXPECT_FALSE(second->IsEnabled());
  EXPECT_TRUE(first->IsEnabled());
  EXPECT_EQ(Eval("return API.Object.GetSceneName(alpha)"), engine().ActiveScene().GetName());
  // Each case pairs a failing call with a part of its message. Transform is found by name but has
  // no enabled state, so its message differs from that of the unknown type 'Nope'.
  struct Case {
    const char* code;
    const char* error;
  } cases[] = {
      {"API.Object.GetTriggerId(root)", "'Root' has no Trigger"},
      {"API.Object.SetComponentEnabled(alpha, 'Nope', true)", "'Alpha' has no component of type 'Nope'"},
      {"API.Object.SetComponentEnabled(alpha, 'Transform', true)", "cannot be enabled or disabled"},
      {"API.Object.FindChild(root, nil, false, false)", "argument 'childName' must not be nil"},
      {"API.Object.GetActiveSelf(nil)", "argument 'obj' is nil or a destroyed object"},
  };
  // Printing the code names the failing case, as all of them share this one assertion.
  for (const Case& c : cases) EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.error)) << c.code;
}

}  // namespace
}  // namespace Varnok::Testing

namespace Varnok::Testing {
namespace {

// Gamma has no renderer of its own, so the search goes down into its children. Body is met before
// Shadow, the object below it; only Body's renderer changes, and Shadow's keeps the layer
// "Default".
TEST_F(LibObject, SortingLayerAndOrderGoToTheFirstRendererInTheObject) {
  Engine::SceneObject* body = Engine::SceneObject::Create("Body", &gamma->GetTransform());
  auto* first = body->AddComponent<Engine::MeshRenderer>();
  auto* second = Engine::SceneObject::Create("Shadow", &body->GetTransform())->AddComponent<Engine::MeshRenderer>();
  Run("API.Object.SetSortingLayer(gamma, 'Unit', 4)");
  EXPECT_EQ(first->GetSortingLayerName(), "Unit");
  EXPECT_EQ(first->GetSortingOrder(), 4);
  EXPECT_EQ(second->GetSortingLayerName(), "Default");
  // Alpha and its child have no renderer, and the call passes without an error, unlike the nil
  // layer name below.
  Run("API.Object.SetSortingLayer(alpha, 'Unit', 4)");  // no renderer: nothing
  EXPECT_THAT(ErrorOf("API.Object.SetSortingLayer(gamma, nil, 1)"), HasSubstr("sortingLayer"));
}

}  // namespace
}  // namespace Varnok::Testing
