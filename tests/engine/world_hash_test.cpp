// The world hash kept up to date by tracked writes: after any kind of write,
// enabling, disabling, copying or destroying it equals a full walk of every
// behaviour, and it tells apart states that a sum of words could confuse.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "tests/engine/probe_components.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::SceneObject;

class WorldHashTest : public TestWorld {
 protected:
  WorldHashTest() { RegisterProbeTypes(); }
  HashProbe* SpawnProbe(const std::string& name) {
    return Spawn(R"({"name": ")" + name + R"(", "components": [{"type": "HashProbe", "path": [[1, 2]]}]})")
        ->GetComponent<HashProbe>();
  }
};

TEST_F(WorldHashTest, EveryKindOfChangeKeepsTheTrackedHashEqualToAFullWalk) {
  HashProbe* p = SpawnProbe("P");
  HashProbe* q = SpawnProbe("Q");
  Recorder* r = Spawn(R"({"name": "R", "components": [{"type": "Recorder"}]})")->GetComponent<Recorder>();
  engine().WorldHash();  // tracking starts with the objects already there
  HashProbe* copy = nullptr;
  struct Change {
    const char* what;
    std::function<void()> make;
    bool counts = true;  // false: the change is outside the world hash
  };
  const std::vector<Change> changes = {
      {"assign", [&] { p->a = 1.5f; }},
      {"compound", [&] { p->b += 2.0f; }},
      {"vector", [&] { q->where = Engine::Vector3{1, 2, 3}; }},
      {"vector's last word", [&] { q->where = Engine::Vector3{1, 2, 4}; }},
      {"list push", [&] { p->path.push_back({3, 4}); }},
      {"list assign", [&] { p->path.assign(3, Engine::Vector2{5, 6}); }},
      {"list clear", [&] { p->path.clear(); }},
      {"reference", [&] { p->friendOf = r; }},
      {"reference cleared", [&] { p->friendOf = nullptr; }},
      {"plain value", [&] { q->plain = 7; }},
      {"disabled", [&] { q->SetEnabled(false); }},
      {"written while disabled", [&] { q->a = 9.0f; }, false},
      {"enabled again", [&] { q->SetEnabled(true); }},
      {"copied", [&] { copy = Engine::Instantiate(*p->GetSceneObject())->GetComponent<HashProbe>(); }},
      {"copy written", [&] { copy->a = -1.5f; }},
      {"object inactive", [&] { p->GetSceneObject()->SetActive(false); }},
      {"object active", [&] { p->GetSceneObject()->SetActive(true); }},
      {"destroyed", [&] { Engine::Object::DestroyImmediate(q->GetSceneObject()); }},
  };
  uint64_t last = engine().WorldHash();
  for (const Change& c : changes) {
    c.make();
    const uint64_t h = engine().WorldHash();
    EXPECT_EQ(h, engine().WorldHashRecomputed()) << c.what;
    if (c.counts) {
      EXPECT_NE(h, last) << c.what << ": the hash did not change";
    } else {
      EXPECT_EQ(h, last) << c.what;
    }
    last = h;
  }
}

TEST_F(WorldHashTest, StatesThatShareTheirWordsStillHashApart) {
  HashProbe* p = SpawnProbe("P");
  // The same words in other fields, both signs flipped, the old values back.
  const std::vector<std::pair<float, float>> states = {{1, 2}, {2, 1}, {-1, -2}, {-2, -1}, {1, -2}, {0, 0}};
  std::vector<uint64_t> hashes;
  for (auto [x, y] : states) {
    p->a = x;
    p->b = y;
    hashes.push_back(engine().WorldHash());
  }
  EXPECT_EQ(std::set<uint64_t>(hashes.begin(), hashes.end()).size(), states.size());
  p->a = 1.0f;
  p->b = 2.0f;
  EXPECT_EQ(engine().WorldHash(), hashes[0]);
}

TEST_F(WorldHashTest, TheOrderBehavioursWereEnabledInDoesNotCount) {
  HashProbe* p = SpawnProbe("P");
  HashProbe* q = SpawnProbe("Q");
  p->a = 1.0f;
  q->a = 2.0f;
  const uint64_t before = engine().WorldHash();
  p->SetEnabled(false);
  q->SetEnabled(false);
  q->SetEnabled(true);
  p->SetEnabled(true);
  EXPECT_EQ(engine().WorldHash(), before);
}

}  // namespace
}  // namespace Varnok::Testing
