/*
 * Checks how validating a level tree renames its objects and turns object references into names,
 * and how level components load from JSON. Two tests share one JSON tree: spawned as a live scene
 * it gets new names, made into a template it keeps the authored ones, and its references are taken
 * over either way. Validation is called on the root's Level alone while the results are read from
 * its descendants, so the walk down through waves, subwaves and groups is covered too. The last
 * test only loads fields and never validates.
 */
#include "engine/core/error.h"
#include "geometry/levels/group.h"
#include "geometry/levels/level.h"
#include "geometry/levels/level_data.h"
#include "geometry/levels/subwave.h"
#include "geometry/levels/wave.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using TDLevel::Group;
using TDLevel::Level;
using TDLevel::Subwave;

// The branches cover the naming cases: the first subwave has both a path object and an outdated
// path string, the second has neither, g2 has a count but no unit, and g2 and the third wave are
// inactive.
const char* kLevelTree = R"({"name": "level root",
  "components": [{"type": "Level", "initial_gold": 250, "max_life": 20}],
  "children": [
    {"name": "PathA"},
    {"name": "first", "components": [{"type": "Wave", "total_reward": 100}], "children": [
      {"name": "s", "components": [{"type": "Subwave", "pathObject": "PathA", "path": "old"}], "children": [
        {"name": "g1", "components": [{"type": "Group", "unit": "Orc", "count": 5}]},
        {"name": "g2", "active": false, "components": [{"type": "Group", "count": 3}]}]}]},
    {"name": "second", "components": [{"type": "Wave"}], "children": [
      {"name": "t", "components": [{"type": "Subwave"}], "children": [
        {"name": "g3", "components": [{"type": "Group", "unit": "Goblin", "count": 12}]}]}]},
    {"name": "third", "active": false, "components": [{"type": "Wave"}]}]})";

class LevelTest : public GeometryWorld {
 protected:
  // A negative index ends the descent early, so NameAt(root, 1, 0) names the first subwave of the
  // first wave. Child pointers are not checked, so the indices must exist in the tree.
  static std::string NameAt(Engine::SceneObject* root, int child, int grandchild = -1, int leaf = -1) {
    Engine::Transform* t = root->GetTransform().GetChild(child);
    if (grandchild >= 0) t = t->GetChild(grandchild);
    if (leaf >= 0) t = t->GetChild(leaf);
    return t->GetSceneObject()->GetName();
  }
};

TEST_F(LevelTest, ValidateNamesTheTreeAfterItsContents) {
  Engine::SceneObject* root = Spawn(kLevelTree);
  root->GetComponent<Level>()->Validate();
  EXPECT_EQ(root->GetName(), "Level");
  EXPECT_EQ(NameAt(root, 0), "PathA");
  // Waves are numbered among themselves, not by child position: child 1 becomes Wave1 because
  // PathA at child 0 is no wave.
  EXPECT_EQ(NameAt(root, 1), "Wave1");
  EXPECT_EQ(NameAt(root, 2), "Wave2");
  EXPECT_EQ(NameAt(root, 3), "Wave3") << "inactive waves too";
  EXPECT_EQ(NameAt(root, 1, 0), "PathA");
  EXPECT_EQ(NameAt(root, 2, 0), "Missing Path");
  EXPECT_EQ(NameAt(root, 1, 0, 0), "Orcx5");
  EXPECT_EQ(NameAt(root, 1, 0, 1), "Missing Unit");
  EXPECT_EQ(NameAt(root, 2, 0, 0), "Goblinx12");

  auto* subwave = root->GetTransform().GetChild(1)->GetChild(0)->GetSceneObject()->GetComponent<Subwave>();
  // The object reference wins over the authored string "old" and is cleared once its name has been
  // taken.
  EXPECT_EQ(subwave->path, "PathA");
  EXPECT_FALSE(subwave->pathObject);
}

TEST_F(LevelTest, GroupTakesItsUnitObjectsName) {
  Engine::SceneObject* unitTemplate = MakeTemplate(R"({"name": "Troll"})");
  Engine::SceneObject* obj = Spawn(R"({"name": "g", "components": [{"type": "Group", "unit": "Orc", "count": 2}]})");
  auto* group = obj->GetComponent<Group>();
  group->unitObject = unitTemplate;
  group->Validate();
  EXPECT_EQ(group->unit, "Troll");
  EXPECT_FALSE(group->unitObject);
  EXPECT_EQ(obj->GetName(), "Trollx2");
}

TEST_F(LevelTest, TemplatesKeepTheirNamesButTakeTheirReferences) {
  Engine::SceneObject* root = MakeTemplate(kLevelTree);
  root->GetComponent<Level>()->Validate();
  EXPECT_EQ(root->GetName(), "level root");
  EXPECT_EQ(NameAt(root, 1), "first");
  EXPECT_EQ(NameAt(root, 1, 0, 0), "g1");
  auto* subwave = root->GetTransform().GetChild(1)->GetChild(0)->GetSceneObject()->GetComponent<Subwave>();
  EXPECT_EQ(subwave->path, "PathA");
}

TEST_F(LevelTest, LevelDataFieldsLoadByTheirAuthoredNames) {
  Engine::SceneObject* obj = Spawn(R"({"name": "data", "components": [
    {"type": "LevelData", "subwaves": ["w/s"], "seed": -7, "numberArgs": [1.5, 2e10], "stringArgs": ["hard"]}],
    "children": [{"name": "w", "children": [{"name": "s", "components": [{"type": "Subwave", "delay": 2.5,
      "tags": ["boss"], "data": "x"}]}]}]})");
  auto* data = obj->GetComponent<TDLevel::LevelData>();
  ASSERT_EQ(data->subwaves.size(), 1u);
  // The authored "w/s" is a path relative to the data object: child w, then its child s.
  ASSERT_TRUE(data->subwaves[0]);
  EXPECT_EQ(data->subwaves[0]->delay, 2.5f);
  EXPECT_EQ(data->subwaves[0]->tags, std::vector<std::string>{"boss"});
  EXPECT_EQ(data->seed, -7);
  EXPECT_EQ(data->numberArgs, (std::vector<double>{1.5, 2e10}));
  EXPECT_EQ(data->stringArgs, std::vector<std::string>{"hard"});
  // The "data" key in the JSON belongs to the subwave, so the field of that name on this component
  // stays unset.
  EXPECT_FALSE(data->data);
  // 3000000000 is above 2147483647, the largest signed 32-bit value, and must be refused instead
  // of wrapping to a negative life.
  EXPECT_THROW(Spawn(R"({"components": [{"type": "Level", "max_life": 3000000000}]})"), Engine::ContentError);
}

}  // namespace
}  // namespace Varnok::Testing
