/*
 * Feeds small JSON prefabs, scenes and data assets to the engine and checks what comes out: field
 * values, references, patches, copies and the wording of errors. Tests that need files write them
 * below TempDir()/content and then open a Catalog on that directory. Scene loads go through the
 * current catalog, so those tests call SetCurrent before LoadSceneNow. Other tests skip the files
 * and build objects straight from JSON with Spawn or MakeTemplate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/error.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "tests/engine/probe_components.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::SceneObject;
namespace fs = std::filesystem;

class ContentTest : public TestWorld {
 protected:
  // Registers the probe types before a test body can load JSON that names them. gtest builds a new
  // fixture for each test, so the call has to bear being repeated within one process.
  ContentTest() { RegisterProbeTypes(); }
  // Replaces an existing file, which lets a table of cases reuse one name. The temporary stream is
  // closed at the end of its statement, so the text is complete before a catalog opens it.
  void Write(const std::string& rel, const std::string& text) {
    fs::path p = TempDir() / "content" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // Writes one file, loads it as a prefab and returns the text of the ContentError. Other
  // exceptions pass through and fail the test.
  std::string LoadError(const std::string& rel, const std::string& text) {
    Write(rel, text);
    // A new catalog for each call, so a prefab loaded earlier from the same address cannot be
    // handed out again.
    Engine::Catalog catalog((TempDir() / "content").string());
    try {
      // The address is the path up to the first dot: "prefabs/bad.prefab.json" becomes
      // "prefabs/bad". A directory name with a dot in it would be cut short.
      catalog.LoadPrefab(rel.substr(0, rel.find('.')));
    } catch (const Engine::ContentError& e) {
      return e.what();
    }
    // This matches none of the expected messages, so a load that wrongly succeeds shows up as a
    // plain mismatch.
    return "(no error)";
  }
};

TEST_F(ContentTest, EveryFieldKindLoads) {
  // JSON has no literal for infinity, so ratio gives it as a text. The fields other, recorder and
  // mount hold the same path; the type of each field decides whether it receives the object, its
  // Recorder or its Transform.
  SceneObject* obj = Spawn(R"({
    "name": "Root", "tag": "Hero", "layer": 9,
    "transform": {"position": [1, 2, 3], "rotation": {"euler": [0, 90, 0]}, "scale": [2, 2, 2]},
    "components": [{"type": "Everything", "enabled": false, "flag": true, "count": -7, "small": 255,
      "ratio": "Infinity", "precise": 0.125, "text": "hi", "colour": "BLUE",
      "offset": {"y": 4}, "position": [1, 2, 3], "rotation": [0, 0, 0, 1], "tint": "#FF000080",
      "stat": {"baseValue": 10}, "numbers": [1, 2, 3],
      "named": [{"name": "a", "target": {"ref": "Mount", "type": "Recorder"}}],
      "other": "Mount", "recorder": "Mount", "mount": "Mount"}],
    "children": [{"name": "Mount", "components": [{"type": "Recorder", "label": "m"}]}]})");
  auto* e = obj->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->IsEnabled());
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, -7);
  // 255 is taken here, while the error table below has 300 refused as out of range.
  EXPECT_EQ(e->small, 255);
  EXPECT_TRUE(std::isinf(e->ratio));
  EXPECT_EQ(e->precise, 0.125);
  EXPECT_EQ(e->text, "hi");
  EXPECT_EQ(e->colour, Colour::BLUE);
  // Only y is named in the JSON, so x stays 0.
  EXPECT_EQ(e->offset, Engine::Vector2(0, 4));
  EXPECT_FLOAT_EQ(e->tint.r, 1.0f);
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(e->tint.a, 128 / 255.0, 1e-6);
  EXPECT_EQ(e->stat.baseValue, 10);
  EXPECT_EQ(e->stat.scale, 1);  // missing members keep defaults
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
  SceneObject* mount = obj->GetTransform().Find("Mount")->GetSceneObject();
  EXPECT_EQ(e->other.Get(), mount);
  EXPECT_EQ(e->recorder.Get(), mount->GetComponent<Recorder>());
  EXPECT_EQ(e->mount.Get(), &mount->GetTransform());
  ASSERT_EQ(e->named.size(), 1u);
  // A reference inside a record inside a list is resolved as well, here from the longer form with
  // "ref" and "type".
  EXPECT_EQ(e->named[0].target.Get(), mount->GetComponent<Recorder>());
  EXPECT_EQ(obj->GetTag(), "Hero");
  EXPECT_EQ(obj->GetLayer(), 9);
  // +90 about y takes local +x to world -z.
  Engine::Vector3 p = obj->GetTransform().TransformPoint({1, 0, 0});
  // Scale, then rotation, then position: (1, 0, 0) grows to (2, 0, 0), turns to (0, 0, -2) and
  // moves by (1, 2, 3) to (1, 2, 1).
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.z, 3 - 2, 1e-5);
}

// Each row holds one mistake and the part of the message that must name the place, down to an
// index such as numbers[1] or a path such as A/B.
TEST_F(ContentTest, ErrorsNameFileObjectAndField) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Several numbers are picked to fit a wide type but not the field: 18446744073709551615 is the
  // largest unsigned 64-bit value, 10000000000 needs more than 32 bits, and 1e300 fits a double
  // but not a float. The tint "#-1-1-1" has the length of #RRGGBB without being hex digits. The
  // empty recorder path means the object itself, which has no Recorder.
  const Case cases[] = {
      {R"({"name": "A", "components": [{"type": "Helth"}]})", "object 'A': field 'components[0]': unknown component type 'Helth'"},
      {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Everything", "count": "three"}]}]})",
       "object 'A/B': field 'Everything.count': expected a whole number, got \"three\""},
      {R"({"name": "A", "components": [{"type": "Everything", "colour": "PURPLE"}]})",
       "field 'Everything.colour': expected one of RED, GREEN, BLUE or a number, got \"PURPLE\""},
      {R"({"name": "A", "components": [{"type": "Everything", "stat": {"base": 1}}]})",
       "field 'Everything.stat.base': unknown field"},
      {R"({"name": "A", "components": [{"type": "Everything", "small": 300}]})", "field 'Everything.small': 300 is out of range"},
      {R"({"name": "A", "components": [{"type": "Everything", "numbers": [1, "x"]}]})",
       "field 'Everything.numbers[1]': expected a whole number"},
      {R"({"name": "A", "components": [{"type": "Everything", "other": "Nowhere"}]})",
       "field 'Everything.other': dangling reference: no object at path 'Nowhere'"},
      {R"({"name": "A", "components": [{"type": "Everything", "recorder": ""}]})",
       "field 'Everything.recorder': object '' has nothing of the referenced type"},
      {R"({"name": "A", "colour": 1})", "object 'A': field 'colour': unknown object member"},
      {R"({"name": "A", "components": [{"type": "Everything"}], )", "malformed JSON"},
      {R"({"name": "A", "components": [{"type": "Everything", "tint": "#-1-1-1"}]})",
       "field 'Everything.tint': expected a colour"},
      {R"({"name": "A", "components": [{"type": "Everything", "count": 18446744073709551615}]})",
       "field 'Everything.count': 18446744073709551615 is out of range"},
      {R"({"name": "A", "components": [{"type": "Everything", "count": 1e30}]})", "field 'Everything.count': 1e+30 is out of range"},
      {R"({"name": "A", "components": [{"type": "Everything", "ratio": 1e300}]})", "field 'Everything.ratio': 1e+300 is out of range"},
      {R"({"name": "A", "components": [{"type": "Everything", "colour": 10000000000}]})",
       "field 'Everything.colour': 10000000000 is out of range"},
      {R"({"name": "A", "children": [{"name": "B"}, 5]})", "object 'A': field 'children[1]': expected an object, got 5"},
      {R"({"name": "A", "children": [{"name": "B"}, {"name": 5}]})", "object 'A': field 'children[1].name': expected a text"},
      {R"({"name": "A", "children": [{"prefab": "nope"}]})", "object 'A': field 'children[0].prefab': no asset at address 'nope'"},
      {R"({"name": "A", "components": [{"type": "Everything", "other": {"ref": "", "path": "B"}}]})",
       "field 'Everything.other': \"path\" goes with \"asset\""},
      {R"({"name": "A", "components": [{"type": "Everything", "other": {"ref": "", "index": 1e12}}]})",
       "field 'Everything.other': \"index\" must be a whole number from 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each row overwrites the same file, so the file name in the message is the same for all of
    // them.
    std::string error = LoadError("prefabs/bad.prefab.json", c.json);
    EXPECT_NE(error.find("bad.prefab.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// Without a list the first problem throws, as in LoadError. With one, the load notes the problem,
// leaves out the bad part and goes on.
TEST_F(ContentTest, ACollectingLoadRecordsEveryProblemAndKeepsWhatLoaded) {
  Write("prefabs/broken.prefab.json", R"({"name": "Broken", )");
  // Holds one mistake for each row of the expected list except the malformed JSON, which comes
  // from the broken child prefab. Good values stand between the bad ones to show that they
  // survive.
  Write("prefabs/a.prefab.json", R"({"name": "A", "tga": "x",
      "components": [{"type": "Everything", "count": "three", "flag": true, "numbers": [1, "x", 3], "colur": "RED"},
                     {"type": "Recordr"}, {"type": "Recorder", "label": "kept"}],
      "children": [{"prefab": "prefabs/broken"}, {"prefab": "prefabs/brokn"}, {"name": "Mount"},
                   {"name": "B", "components": [{"type": "Everything", "other": "Mout"}]}]})");
  Engine::Catalog catalog((TempDir() / "content").string());
  std::vector<std::string> problems;
  // Must come before the load. The catalog gets a pointer, so the vector has to stay alive while
  // it loads.
  catalog.CollectProblems(&problems);
  SceneObject* a = catalog.LoadPrefab("prefabs/a");
  // Loading the broken file again is not a new problem.
  EXPECT_THROW(catalog.LoadPrefab("prefabs/broken"), Engine::ReportedContentError);
  // The order counts, because problems are compared index by index: A's own member, its
  // components, its children, and last the dangling reference inside B.
  const char* const expected[] = {
      ("object 'A': field 'tga': unknown object member (expected name, tag, layer, active, transform, components, "
       "children, prefab or patches) (did you mean 'tag'?)"),
      "object 'A': field 'Everything.count': expected a whole number, got \"three\"",
      "object 'A': field 'Everything.numbers[1]': expected a whole number",
      "object 'A': field 'Everything.colur': unknown field (did you mean 'colour'?)",
      "object 'A': field 'components[1]': unknown component type 'Recordr' (did you mean 'Recorder'?)",
      "broken.prefab.json: malformed JSON",
      "object 'A': field 'children[1].prefab': no asset at address 'prefabs/brokn'",
      "object 'A/B': field 'Everything.other': dangling reference: no object at path 'Mout' (did you mean 'Mount'?)",
  };
  // Asserted so that the loop below cannot read past the end of the expected list.
  ASSERT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(problems);
  for (size_t i = 0; i < problems.size(); ++i) EXPECT_NE(problems[i].find(expected[i]), std::string::npos) << problems[i];
  // The suggestion names a prefab that cannot be parsed: an address is known from the file,
  // whether or not its content loads.
  EXPECT_NE(problems[6].find("(did you mean 'prefabs/broken'?)"), std::string::npos) << problems[6];
  // What loaded is there: the good fields, the good component and children.
  ASSERT_NE(a, nullptr);
  auto* e = a->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->flag);
  // The bad element keeps its place as 0, so the 3 stays at index 2 instead of moving up.
  EXPECT_EQ(e->numbers, (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(a->GetComponent<Recorder>()->label, "kept");
  // Of the four children listed, the two prefab instances failed and were left out.
  ASSERT_EQ(a->GetTransform().GetChildCount(), 2);
  EXPECT_NE(a->GetTransform().Find("Mount"), nullptr);
  EXPECT_NE(a->GetTransform().Find("B"), nullptr);
}

TEST_F(ContentTest, CatalogAddressesAndPrefabInstances) {
  Write("prefabs/units/soldier.prefab.json",
        R"({"name": "Soldier", "components": [{"type": "Everything", "count": 1, "text": "base"}]})");
  // The first instance patches a field and the name, the second uses the bare file name as its
  // address, and the third object only refers to the prefab without placing a copy.
  Write("scenes/battle.scene.json", R"({"objects": [
      {"prefab": "prefabs/units/soldier", "name": "S1", "components": [{"type": "Everything", "count": 5}]},
      {"prefab": "soldier", "transform": {"position": [3, 0, 0]}},
      {"name": "Holder", "components": [{"type": "Everything", "other": {"asset": "prefabs/units/soldier"}}]}]})");
  Write("lang/en.txt", "hello");
  // The length is passed because the last byte is zero: read as a C string, the text would end
  // after two bytes.
  Write("LuaRoot.bytes", std::string("\x1f\x8b\x00", 3));
  Write("a/dup.txt", "1");
  Write("b/dup.txt", "2");
  Engine::Catalog catalog((TempDir() / "content").string());
  Engine::Catalog::SetCurrent(&catalog);
  EXPECT_EQ(catalog.KindOf("LuaRoot"), Engine::AssetKind::Binary);
  EXPECT_EQ(catalog.LoadText("lang/en")->GetText(), "hello");
  // All three bytes arrive, the zero included, though the asset is binary and is fetched with
  // LoadText.
  EXPECT_EQ(catalog.LoadText("LuaRoot")->GetBytes().size(), 3u);
  EXPECT_FALSE(catalog.Has("dup"));  // a shared file name is not an address
  EXPECT_TRUE(catalog.Has("a/dup"));

  Engine::SceneManager::LoadSceneNow("scenes/battle");
  SceneObject* s1 = SceneObject::Find("S1");
  // Find passes over inactive objects, so this is the placed copy and not the template, which is
  // not active in the hierarchy.
  SceneObject* s2 = SceneObject::Find("Soldier");  // instance keeps the template's name
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s1->GetComponent<Everything>()->count, 5);
  EXPECT_EQ(s1->GetComponent<Everything>()->text, "base");  // patch keeps unnamed fields
  // The patch goes to the component the prefab already has; a second Everything would make this 2.
  EXPECT_EQ(s1->Components().size(), 1u);
  EXPECT_EQ(s2->GetTransform().GetPosition().x, 3);
  // An asset reference points at the template itself, not a copy.
  auto* holder = SceneObject::Find("Holder")->GetComponent<Everything>();
  // Comparing pointers works because the catalog returns the same template object for an address
  // each time it is asked.
  EXPECT_EQ(holder->other.Get(), catalog.LoadPrefab("prefabs/units/soldier"));
  EXPECT_FALSE(holder->other->IsActiveInHierarchy());
  Engine::Catalog::SetCurrent(nullptr);
}

TEST_F(ContentTest, APrefabInstancePatchesTheFirstComponentOfThatExactType) {
  // LoudRecorder comes first and can itself be used as a Recorder, as the casts below do. A search
  // that accepted derived types would patch it by mistake.
  Write("prefabs/two.prefab.json", R"({"name": "Two", "components": [
      {"type": "LoudRecorder", "label": "loud"}, {"type": "Recorder", "label": "plain"}]})");
  Write("scenes/s.scene.json", R"({"objects": [{"prefab": "two", "components": [{"type": "Recorder", "label": "patched"}]}]})");
  Engine::Catalog catalog((TempDir() / "content").string());
  Engine::Catalog::SetCurrent(&catalog);
  Engine::SceneManager::LoadSceneNow("scenes/s");
  SceneObject* two = SceneObject::Find("Two");
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->Components().size(), 2u);
  // Components keep the order of the JSON, so index 0 is the LoudRecorder and index 1 the plain
  // Recorder.
  EXPECT_EQ(static_cast<Recorder*>(two->Components()[0])->label, "loud");
  EXPECT_EQ(static_cast<Recorder*>(two->Components()[1])->label, "patched");
  Engine::Catalog::SetCurrent(nullptr);
}

TEST_F(ContentTest, AVariantPatchesANamedChildAndNothingElse) {
  // Each object carries a Recorder with its own label, so a patch that lands on the wrong one is
  // visible.
  Write("prefabs/tower.prefab.json", R"({"name": "Tower", "components": [{"type": "Recorder", "label": "root"}],
      "children": [{"name": "Attack", "components": [{"type": "Recorder", "label": "attack"}],
                    "children": [{"name": "Bolt", "components": [{"type": "Recorder", "label": "bolt"}]}]},
                   {"name": "Body", "components": [{"type": "Recorder", "label": "body"}]}]})");
  // The path starts below the root of the copy, so it names neither Tower nor FrostTower.
  Write("prefabs/frost_tower.prefab.json", R"({"prefab": "tower", "name": "FrostTower",
      "patches": [{"path": "Attack/Bolt", "active": false, "components": [{"type": "Recorder", "label": "frost"}]}]})");
  Engine::Catalog catalog((TempDir() / "content").string());
  SceneObject* frost = catalog.LoadPrefab("prefabs/frost_tower");
  // An empty path picks the root. The path must exist and its object must have a Recorder, since
  // neither pointer is checked.
  auto label = [&](SceneObject* root, const char* path) {
    Engine::Transform* t = path[0] ? root->GetTransform().Find(path) : &root->GetTransform();
    return t->GetSceneObject()->GetComponent<Recorder>()->label;
  };
  EXPECT_EQ(label(frost, "Attack/Bolt"), "frost");
  EXPECT_FALSE(frost->GetTransform().Find("Attack/Bolt")->GetSceneObject()->IsActiveSelf());
  // One component means the patch changed the Recorder in place and did not add another.
  EXPECT_EQ(frost->GetTransform().Find("Attack/Bolt")->GetSceneObject()->Components().size(), 1u);
  EXPECT_EQ(label(frost, ""), "root");
  EXPECT_EQ(label(frost, "Attack"), "attack");
  EXPECT_EQ(label(frost, "Body"), "body");
  // The base comes from the same catalog that built the variant, so this shows that patching
  // worked on a copy and left the shared template alone.
  SceneObject* tower = catalog.LoadPrefab("prefabs/tower");
  EXPECT_EQ(label(tower, "Attack/Bolt"), "bolt");

  // The message lists the children at the level where the search stopped, which is the root,
  // because the first part of the path is the misspelt one. LoadError opens a new catalog on the
  // same directory, so "tower" is still found.
  EXPECT_NE(LoadError("prefabs/bad.prefab.json", R"({"prefab": "tower", "patches": [{"path": "Atack/Bolt"}]})")
                .find("field 'patches[0].path': no object at path 'Atack/Bolt' in the copy (its children: Attack, Body)"),
            std::string::npos);
  EXPECT_NE(LoadError("prefabs/bad.prefab.json", R"({"name": "A", "patches": [{"path": "B"}]})")
                .find("field 'patches': only a prefab instance has objects to patch"),
            std::string::npos);
}

TEST_F(ContentTest, AssetReferencesBetweenFiles) {
  // Two prefabs may name each other (an effect that spawns the other one).
  Write("prefabs/ping.prefab.json", R"({"name": "Ping", "components": [{"type": "Everything", "other": {"asset": "pong"}}]})");
  Write("prefabs/pong.prefab.json", R"({"name": "Pong", "components": [{"type": "Everything", "other": {"asset": "ping"}}]})");
  Write("prefabs/pair.prefab.json", R"({"name": "Pair", "components": [{"type": "Recorder", "label": "first"},
      {"type": "Recorder", "label": "second"}], "children": [{"name": "Inner", "components": [{"type": "Recorder"}]}]})");
  // The first reference picks one of several components by index, counted from 0; the second picks
  // a child object by its path.
  Write("data/picks.asset.json", R"({"type": "ProbeAsset", "target": {"asset": "pair", "type": "Recorder", "index": 1},
      "prefab": {"asset": "pair", "path": "Inner"}})");
  Write("data/dangling.asset.json", R"({"type": "ProbeAsset", "target": {"asset": "nowhere"}})");
  // Loop places a copy of itself inside itself, which could never end, so it must be refused.
  // Self, on the next line, only points at itself, and that is allowed.
  Write("prefabs/loop.prefab.json", R"({"name": "Loop", "children": [{"prefab": "loop"}]})");
  Write("prefabs/self.prefab.json", R"({"name": "Self", "components": [{"type": "Everything", "other": {"asset": "self"}}]})");
  Write("data/tick.asset.json", R"({"type": "ProbeAsset", "next": {"asset": "data/tock"}})");
  Write("data/tock.asset.json", R"({"type": "ProbeAsset", "next": {"asset": "data/tick"}})");
  Engine::Catalog catalog((TempDir() / "content").string());
  SceneObject* ping = catalog.LoadPrefab("ping");
  SceneObject* pong = catalog.LoadPrefab("pong");
  // Comparing pointers in both directions shows that the circle closes on the same two templates
  // and that no extra copy is made.
  EXPECT_EQ(ping->GetComponent<Everything>()->other.Get(), pong);
  EXPECT_EQ(pong->GetComponent<Everything>()->other.Get(), ping);
  SceneObject* self = catalog.LoadPrefab("self");
  EXPECT_EQ(self->GetComponent<Everything>()->other.Get(), self);
  auto* tick = catalog.LoadData<ProbeAsset>("data/tick");
  auto* tock = catalog.LoadData<ProbeAsset>("data/tock");
  ASSERT_NE(tick, nullptr);
  // Data assets may refer to each other in a circle just as prefabs may.
  EXPECT_EQ(tick->next.Get(), tock);
  EXPECT_EQ(tock->next.Get(), tick);

  auto* picks = catalog.LoadData<ProbeAsset>("data/picks");
  ASSERT_NE(picks, nullptr);
  SceneObject* pair = catalog.LoadPrefab("pair");
  // Index 1 is the second Recorder, the one labelled "second".
  EXPECT_EQ(picks->target.Get(), pair->Components()[1]);
  EXPECT_EQ(picks->prefab.Get(), pair->GetTransform().Find("Inner")->GetSceneObject());

  struct Case {
    const char* address;
    const char* expected;
  };
  // A data asset has no object path, so its message goes straight from the file name to the field.
  const Case errors[] = {
      {"data/dangling", "dangling.asset.json: field 'target': no asset at address 'nowhere'"},
      {"loop", "loop.prefab.json: prefab references form a cycle"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.address);
    try {
      catalog.Load(c.address);
      // Reached only when Load did not throw; it marks the failure and lets the next row run.
      ADD_FAILURE() << "loaded";
    } catch (const Engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(ContentTest, AClosedCatalogNoLongerServesSceneLoads) {
  Write("scenes/s.scene.json", R"({"objects": [{"name": "S"}]})");
  {
    // The inner block ends the life of this catalog while it is still the current one.
    Engine::Catalog catalog((TempDir() / "content").string());
    Engine::Catalog::SetCurrent(&catalog);
    Engine::SceneManager::LoadSceneNow("scenes/s");
  }
  // Nothing here called SetCurrent(nullptr), so the catalog's own destruction must have withdrawn
  // it; otherwise the next load would use a dead object.
  EXPECT_EQ(Engine::Catalog::Current(), nullptr);
  EXPECT_THROW(Engine::SceneManager::LoadSceneNow("scenes/s"), Engine::ContentError);
}

TEST_F(ContentTest, SceneErrorsNameTheRootObject) {
  // The 7 stands second, so the message has to carry the index of the entry and not just the name
  // of the list.
  Write("scenes/bad.scene.json", R"({"objects": [{"name": "Fine"}, 7]})");
  Engine::Catalog catalog((TempDir() / "content").string());
  Engine::Catalog::SetCurrent(&catalog);
  try {
    Engine::SceneManager::LoadSceneNow("scenes/bad");
    ADD_FAILURE() << "loaded";
  } catch (const Engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.scene.json: field 'objects[1]': expected an object, got 7"), std::string::npos)
        << e.what();
  }
  // Reached on both paths, since the expected error is caught above; it clears the pointer before
  // the local catalog goes away.
  Engine::Catalog::SetCurrent(nullptr);
}

TEST_F(ContentTest, InstantiateRemapsInsideReferencesAndKeepsOutsideOnes) {
  SceneObject* outside = Spawn(R"({"name": "Outside", "components": [{"type": "LoudRecorder"}]})");
  // Body gets a value other than the usual one for its tag, layer, active flag, transform and
  // enabled flag, so anything Instantiate fails to carry over shows in the checks below.
  SceneObject* tmpl = MakeTemplate(R"({"name": "T", "active": false,
    "components": [{"type": "Everything", "text": "x", "numbers": [4, 5],
      "recorder": "Body/Head", "named": [{"name": "n", "target": "Body/Head"}],
      "byName": {"head": "Body/Head"}, "probe": {"ref": "Body/Head", "type": "LoudRecorder"}}],
    "children": [{"name": "Body", "tag": "Torso", "layer": 9, "active": false,
                  "transform": {"position": [0, 2, 0], "rotation": {"euler": [0, 90, 0]}, "scale": [3, 3, 3]},
                  "components": [{"type": "Recorder", "enabled": false}],
                  "children": [{"name": "Head", "components": [{"type": "Recorder"}, {"type": "LoudRecorder"}]}]}]})");
  auto* original = tmpl->GetComponent<Everything>();
  // Paths in the JSON are looked up within the template, so the link to an outside object is set
  // in code.
  original->other = outside;
  SceneObject* copy = Engine::Instantiate(*tmpl);
  auto* e = copy->GetComponent<Everything>();
  SceneObject* headObj = copy->GetTransform().Find("Body/Head")->GetSceneObject();
  // Head has a Recorder and then a LoudRecorder; this takes the first.
  auto* head = headObj->GetComponent<Recorder>();
  EXPECT_EQ(copy->GetName(), "T");
  EXPECT_FALSE(copy->IsActiveSelf());
  EXPECT_EQ(e->text, "x");
  EXPECT_EQ(e->numbers, (std::vector<int>{4, 5}));
  // Inside references, in fields, records, lists, maps and through interfaces, point at the copies.
  EXPECT_EQ(e->recorder.Get(), head);
  EXPECT_EQ(e->named[0].target.Get(), head);
  EXPECT_EQ(e->byName.at("head").Get(), head);
  // The cast matters because an interface part can lie at another address than the component it
  // belongs to, so the pointers are compared as IProbe.
  EXPECT_EQ(e->probe.Get(), static_cast<IProbe*>(headObj->GetComponent<LoudRecorder>()));
  // Guards the checks above: they would mean little if the copy's Head were the template's own.
  EXPECT_NE(head, tmpl->GetTransform().Find("Body/Head")->GetSceneObject()->GetComponent<Recorder>());
  // Outside ones, and the template's own, stay.
  EXPECT_EQ(e->other.Get(), outside);
  // Remapping must write to the copy's map only and leave the template's entry as it was.
  EXPECT_EQ(original->byName.at("head").Get(), tmpl->GetTransform().Find("Body/Head")->GetSceneObject()->GetComponent<Recorder>());
  EXPECT_NE(copy->GetInstanceID(), tmpl->GetInstanceID());
  // Every object's header and placement, and every behaviour's enabled flag.
  SceneObject* body = copy->GetTransform().Find("Body")->GetSceneObject();
  EXPECT_EQ(body->GetTag(), "Torso");
  EXPECT_EQ(body->GetLayer(), 9);
  EXPECT_FALSE(body->IsActiveSelf());
  EXPECT_EQ(body->GetTransform().GetLocalPosition(), Engine::Vector3(0, 2, 0));
  // Both sides come from the same Euler angles, so the rotation can be compared exactly.
  EXPECT_EQ(body->GetTransform().GetLocalRotation(), Engine::Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(body->GetTransform().GetLocalScale(), Engine::Vector3(3, 3, 3));
  EXPECT_FALSE(body->GetComponent<Recorder>()->IsEnabled());
  EXPECT_EQ(headObj->Components().size(), 2u);
}

TEST_F(ContentTest, LookupsByTypeNameAndInChildren) {
  SceneObject* root = Spawn(R"({"name": "R", "children": [
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]},
      {"name": "On", "components": [{"type": "Recorder", "label": "on"}]}]})");
  // Off stands first among the children but is inactive, so it is passed over unless the argument
  // is true.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>()->label, "on");
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true)->label, "off");
  std::vector<Recorder*> all;
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_NE(root->GetTransform().Find("On")->GetSceneObject()->GetComponent("Recorder"), nullptr);
  // The lookup by type name covers the object itself and not its children, both of which have a
  // Recorder.
  EXPECT_EQ(root->GetComponent("Recorder"), nullptr);
  SceneObject* on = root->GetTransform().Find("On")->GetSceneObject();
  // The search upwards starts at the object itself, so it finds its own Transform before the
  // root's.
  EXPECT_EQ(on->GetComponentInParent<Engine::Transform>(), &on->GetTransform());
  EXPECT_EQ(SceneObject::Find("R/On"), on);
  EXPECT_EQ(SceneObject::Find("Off"), nullptr);  // inactive objects are not found
  // Setting 9 first makes a refusal visible: the layer must still be 9 afterwards, neither 32 nor
  // 0.
  on->SetLayer(9);
  on->SetLayer(32);  // refused, not turned into layer 0
  EXPECT_EQ(on->GetLayer(), 9);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "layer 32 is outside 0..31"));
}

}  // namespace
}  // namespace Varnok::Testing
