/*
 * Runs two scripting cases and prints what came out: a unit's life changed from inside a
 * coroutine, and a body that already overlaps a trigger volume when stepping begins.
 */
#include <gtest/gtest.h>
#include "engine/physics/sphere_collider.h"
#include "engine/physics/kinematic_body.h"
#include "tests/scripting/battle_world.h"
namespace Varnok::Testing {
namespace {
class Probe : public BattleWorld {};
TEST_F(Probe, CoroutineHandlers) {
  MakeRecorder();
  Combat::Unit* orc = SpawnUnit(UnitJson("Orc"), "orc");
  Run("API.Event.SubscribeUnitDied(level, orc)");
  // The coroutine must still be able to yield after SetLife() returns. The first resume gives the
  // yielded 1, the second the returned 2.
  Run("local co = coroutine.create(function() API.Unit.SetLife(orc, 0, 0) coroutine.yield(1) return 2 end) "
      "local ok, v = coroutine.resume(co) assert(ok, v) r1 = v ok, v = coroutine.resume(co) assert(ok, v) r2 = v");
  std::cout << "events: " << Events() << " r=" << Eval("return r1 .. ' ' .. r2") << "\n";
  (void)orc;
}
TEST_F(Probe, CollisionVolume) {
  Lua::Trigger* t = MakeScripted<Lua::Trigger>("Zone", "return { OnCollision = function(self, o) hit = tostring(o) end }");
  auto* s = t->GetSceneObject()->AddComponent<Engine::SphereCollider>();
  s->SetRadius(1);
  s->SetIsTrigger(true);
  Engine::SceneObject* hero = Engine::SceneObject::Create("Hero");
  Attach(hero, Script("h", "return {}"));
  // No position is set, so Body starts inside the zone instead of moving into it.
  Engine::SceneObject* body = Engine::SceneObject::Create("Body", &hero->GetTransform());
  body->AddComponent<Engine::SphereCollider>();
  body->AddComponent<Engine::KinematicBody>();
  Step(3);
  std::cout << "hit: " << Eval("return tostring(hit)") << "\n";
}
}
}
