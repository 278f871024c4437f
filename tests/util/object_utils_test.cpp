/*
 * Checks helpers that copy objects and look up components, and a list of pairs that becomes a map.
 * A failed lookup returns null and logs an error that names the wanted type and carries the
 * searched object as context. The map conversion accepts null values but throws on a repeated key.
 */
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/test_world.h"
#include "util/object_dict.h"
#include "util/object_utils.h"

namespace Varnok {
namespace {

using Engine::KinematicBody;
using Engine::LogLevel;
using Engine::SceneObject;

class ObjectUtilsTest : public Testing::TestWorld {};

TEST_F(ObjectUtilsTest, CopiesKeepTheExactNameAndTheirLocalValuesUnderAParent) {
  SceneObject* tmpl = MakeTemplate(R"({"name": "Spark", "transform": {"position": [1, 2, 3]}})");
  SceneObject* parent = Spawn(R"({"name": "Tower", "transform": {"position": [10, 0, 0]}})");
  SceneObject* copy = ObjectUtils::Instantiate(tmpl, &parent->GetTransform());
  EXPECT_EQ(copy->GetName(), "Spark");
  EXPECT_EQ(copy->Parent(), parent);
  EXPECT_EQ(copy->GetTransform().GetLocalPosition(), (Engine::Vector3{1, 2, 3}));
  // The local values are kept rather than the world ones: (1, 2, 3) under a parent at (10, 0, 0)
  // ends up at (11, 2, 3).
  EXPECT_EQ(copy->GetTransform().GetPosition(), (Engine::Vector3{11, 2, 3}));
  EXPECT_EQ(ObjectUtils::Instantiate(static_cast<const SceneObject*>(nullptr)), nullptr);
}

TEST_F(ObjectUtilsTest, MissingLookupsAreLoggedWithTheTypeName) {
  SceneObject* unit = Spawn(R"({"name": "Unit", "children": [{"name": "Body"}]})");
  SceneObject* body = unit->GetTransform().Find("Body")->GetSceneObject();
  struct Case {
    bool found;
    const char* message;
  };
  // The lookups run while this array is being initialised. A braced list is evaluated in order, so
  // error i in the log belongs to case i.
  const Case cases[] = {
      {ObjectUtils::GetComponent<KinematicBody>(unit) != nullptr, "missing component: KinematicBody"},
      {ObjectUtils::GetComponentInChildren<KinematicBody>(unit) != nullptr, "missing component in children: KinematicBody"},
      {ObjectUtils::GetComponentInParent<KinematicBody>(body) != nullptr, "missing component in parent: KinematicBody"},
      {ObjectUtils::GetComponent(unit, "SphereCollider") != nullptr, "missing component: SphereCollider"},
  };
  std::vector<std::string> errors = log.Messages(LogLevel::Error);
  // Stops the test on a mismatch, since the loop would otherwise index past the logged errors.
  ASSERT_EQ(errors.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(cases[i].found);
    EXPECT_EQ(errors[i], cases[i].message);
    // The context is the object the search started from: body for the parent search at index 2,
    // unit for the others.
    EXPECT_EQ(log.records[i].context.Get(), i == 2 ? body : unit);
  }

  // Drops the expected errors, so the final count covers just the successful lookups.
  log.Clear();
  unit->AddComponent<KinematicBody>();
  EXPECT_NE(ObjectUtils::GetComponentInParent<KinematicBody>(body), nullptr);
  // The component is on the unit itself, so the search in children includes the object it starts
  // from.
  EXPECT_NE(ObjectUtils::GetComponentInChildren<KinematicBody>(unit), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ObjectUtilsTest, ObjectDictRejectsARepeatedKey) {
  SceneObject* a = Spawn(R"({"name": "A"})");
  ObjectDict dict;
  dict.pairs = {{"tower", a}, {"none", nullptr}};
  auto map = dict.ToDict();
  EXPECT_EQ(map.at("tower"), a);
  // A null value is kept under its key, not skipped.
  EXPECT_EQ(map.at("none"), nullptr);
  // The values differ, yet the key alone makes the pair a duplicate; neither entry silently wins.
  dict.pairs.push_back({"tower", nullptr});
  EXPECT_THROW(dict.ToDict(), Engine::ContentError);
}

}  // namespace
}  // namespace Varnok
