// Engine objects live in per-type arenas: objects of a type side by side on
// cache lines, the slots of destroyed objects serving new ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/address_sanitizer.h"
#include "engine/core/object_arena.h"
#include "engine/scene/scene_object.h"
#include "tests/engine/probe_components.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

class ObjectArenaTest : public TestWorld {};

// A type without an arena of its own: its objects are bigger than those the
// arena it inherits holds.
class BiggerRecorder : public Recorder {
 public:
  char extra[200] = {};
};

TEST_F(ObjectArenaTest, SlotsOfDestroyedObjectsServeNewOnes) {
  Engine::ObjectArena& arena = Engine::ArenaOf<Recorder>::arena;
#if VARNOK_ADDRESS_SANITIZER
  GTEST_SKIP() << "under the address sanitizer every object has a block of its own";
#endif
  const size_t before = arena.SlotsInUse();
  std::vector<Engine::SceneObject*> objects;
  std::vector<uintptr_t> addresses;
  for (int i = 0; i < 40; ++i) {
    objects.push_back(Engine::SceneObject::Create("R"));
    addresses.push_back(reinterpret_cast<uintptr_t>(objects.back()->AddComponent<Recorder>()));
  }
  EXPECT_EQ(arena.SlotsInUse(), before + 40);
  for (uintptr_t a : addresses) EXPECT_EQ(a % 64, 0u);
  const size_t made = arena.SlotsMade();
  for (Engine::SceneObject* o : objects) Engine::Object::DestroyImmediate(o);
  EXPECT_EQ(arena.SlotsInUse(), before);
  for (int i = 0; i < 40; ++i) Engine::SceneObject::Create("R")->AddComponent<Recorder>();
  EXPECT_EQ(arena.SlotsMade(), made);  // no new storage: the freed slots were used

  // A bigger derived object gets a block of its own, and gives it back.
  auto* big = new BiggerRecorder();
  EXPECT_EQ(arena.SlotsInUse(), before + 40);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 64, 0u);
  delete big;
}

}  // namespace
}  // namespace Varnok::Testing
