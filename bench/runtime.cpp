// Costs of the hot-update module bridge and of authored callback lists:
//  1. a frame of 200 hosted module objects with an Update method, per
//     object, against a bare lua_pcall of the same function in the same
//     interpreter (the bridge's own share), with the host's heap allocations
//     per frame in steady state (aim: 0);
//  2. hosted objects without Update: what a frame costs them (aim: nothing);
//  3. RuntimeInvoke of a static method, per call;
//  4. a callback list of 8 entries, per invoke, with its allocations (aim: 0).
#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/register_types.h"
#include "backend/runtime/runtime_behaviour.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
#include "engine/core/log.h"
#include "engine/core/sha256.h"
#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/scene_object.h"

using namespace Varnok;
using Varnok3::RuntimeBehaviour;

namespace {

constexpr const char* kModule = R"lua(
local Impl = runtime.Class { name = "Varnok3.RuntimeBehaviourImpl", fields = { Host = "object" } }
local Ticker = runtime.Class { name = "Bench.Ticker", base = Impl, fields = { ticks = "int" } }
function Ticker:Update() self.ticks = self.ticks + 1 end
local Idle = runtime.Class { name = "Bench.Idle", base = Impl }
local Math = runtime.Class { name = "Bench.Math" }
function Math.Twice(x) return 2 * x end
)lua";

}  // namespace

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Engine::RegisterEngineTypes();
  Varnok3::RegisterBackendTypes();
  Engine::Engine engine(Engine::EngineOptions{});
  RuntimeBehaviour::LoadRuntime(kModule, Engine::Sha256Hex(kModule));
  constexpr int kObjects = 200;
  constexpr int kFrames = 200;

  auto spawn = [](const char* type) {
    Engine::SceneObject* obj = Engine::SceneObject::Create(type);
    obj->SetActive(false);
    obj->AddComponent<RuntimeBehaviour>()->Type = type;
    obj->SetActive(true);
    return obj;
  };

  // 1. Hosted Update.
  std::vector<Engine::SceneObject*> tickers;
  for (int i = 0; i < kObjects; ++i) tickers.push_back(spawn("Bench.Ticker"));
  for (int i = 0; i < 10; ++i) engine.Tick(0.02);  // warm: objects made, strings interned
  uint64_t allocations = 0;
  double hosted = Bench::BestSeconds(5, [&] {
    Bench::AllocationScope scope;
    for (int f = 0; f < kFrames; ++f) engine.Tick(0.02);
    allocations = scope.Count();
  });
  // The same method called bare, once per object per frame.
  lua_State* L = RuntimeBehaviour::Domain()->Raw();
  std::vector<int> selves;
  for (Engine::SceneObject* t : tickers) {
    RuntimeBehaviour::Domain()->Push(L, t->GetComponent<RuntimeBehaviour>()->Impl());
    selves.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  double bare = Bench::BestSeconds(5, [&] {
    for (int f = 0; f < kFrames; ++f)
      for (int self : selves) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, self);
        lua_getfield(L, -1, "Update");
        lua_insert(L, -2);
        lua_pcall(L, 1, 0, 0);
      }
  });
  for (int self : selves) luaL_unref(L, LUA_REGISTRYINDEX, self);
  double perObject = hosted / (kFrames * kObjects);
  double barePerObject = bare / (kFrames * kObjects);
  std::printf("hosted Update: %.3f us per object per frame, bare pcall %.3f us: ratio %.2f; host allocations per frame %.2f\n",
              perObject * 1e6, barePerObject * 1e6, perObject / barePerObject,
              static_cast<double>(allocations) / kFrames);
  for (Engine::SceneObject* t : tickers) Engine::Object::DestroyImmediate(t);

  // 2. Hosted objects without Update.
  double empty = Bench::BestSeconds(5, [&] {
    for (int f = 0; f < kFrames; ++f) engine.Tick(0.02);
  });
  std::vector<Engine::SceneObject*> idle;
  for (int i = 0; i < kObjects; ++i) idle.push_back(spawn("Bench.Idle"));
  double idleFrames = Bench::BestSeconds(5, [&] {
    for (int f = 0; f < kFrames; ++f) engine.Tick(0.02);
  });
  std::printf("hosted without Update: %.3f us per object per frame over an empty frame\n",
              std::max(0.0, idleFrames - empty) / (kFrames * kObjects) * 1e6);

  // 3. A static call by type and method name.
  constexpr int kCalls = 20000;
  double invoke = Bench::BestSeconds(5, [&] {
    for (int i = 0; i < kCalls; ++i) RuntimeBehaviour::RuntimeInvoke("Bench.Math", "Twice", nullptr, {1.5});
  });
  std::printf("RuntimeInvoke of a static method: %.3f us per call\n", invoke / kCalls * 1e6);

  // 4. A callback list.
  Engine::CallbackList list;
  for (int i = 0; i < 8; ++i) {
    Engine::CallbackEntry e;
    e.target = idle[static_cast<size_t>(i)];
    e.method = "SetActive";
    e.argument = Engine::CallbackArgument::BOOL;
    e.boolValue = true;
    list.entries.push_back(e);
  }
  list.Invoke();
  uint64_t listAllocations = 0;
  double lists = Bench::BestSeconds(5, [&] {
    Bench::AllocationScope scope;
    for (int i = 0; i < kCalls; ++i) list.Invoke();
    listAllocations = scope.Count();
  });
  std::printf("callback list of 8 entries: %.3f us per invoke, %.2f allocations per invoke\n", lists / kCalls * 1e6,
              static_cast<double>(listAllocations) / kCalls);
  RuntimeBehaviour::UnloadRuntime();
  return 0;
}
