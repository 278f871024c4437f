// Engine loop costs: FixedUpdate dispatch, Ref liveness checks, heap
// allocations per physics step, Instantiate of a 20-object prefab, and
// event subscriptions in steady state (target: 0 allocations), and the
// portable trigonometry against the platform's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/portable_math.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/register_types.h"
#include "engine/scene/scene_object.h"

namespace {
using namespace Varnok::Engine;

class Ticker : public Behaviour {
  VARNOK_OBJECT(Ticker, Behaviour)
 public:
  float value = 0;
  Ref<Ticker> peer;
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("value", value);
    v("peer", peer);
  }

 protected:
  void FixedUpdate() override { value += 1.0f; }
};
VARNOK_DEFINE_TYPE(Ticker)

void BM_FixedUpdateDispatch(benchmark::State& state) {
  Log::SetConsole(false);
  Engine engine;
  const int n = 10000;
  for (int i = 0; i < n; ++i) SceneObject::Create("T")->AddComponent<Ticker>();
  engine.Tick(engine.Options().fixedStep);  // Start them
  uint64_t allocs = 0, steps = 0;
  for (auto _ : state) {
    Varnok::Bench::AllocationScope scope;
    engine.RunPhysicsStep();
    allocs += scope.Count();
    ++steps;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  // Seconds per FixedUpdate call (shown with an SI prefix: "5n" is 5 ns; target <= 20 ns).
  state.counters["per_call"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
}
BENCHMARK(BM_FixedUpdateDispatch)->Unit(benchmark::kMicrosecond);

void BM_RefLivenessCheck(benchmark::State& state) {
  Log::SetConsole(false);
  Engine engine;
  std::vector<Ref<SceneObject>> refs;
  for (int i = 0; i < 1024; ++i) refs.emplace_back(SceneObject::Create("R"));
  size_t i = 0, live = 0;
  for (auto _ : state) {
    live += refs[i & 1023] != nullptr;
    ++i;
  }
  benchmark::DoNotOptimize(live);
}
BENCHMARK(BM_RefLivenessCheck);

void BM_InstantiatePrefab20x40(benchmark::State& state) {
  Log::SetConsole(false);
  Engine engine;
  // 20 objects, 2 components each, peers pointing across the tree.
  SceneObject* root = SceneObjectFactory::Make("Root");
  SceneObjectFactory::AddRoot(engine.AssetScene(), *root);
  std::vector<SceneObject*> all{root};
  for (int i = 1; i < 20; ++i) {
    SceneObject* o = SceneObjectFactory::Make("Child" + std::to_string(i));
    SceneObjectFactory::AppendChild(*all[static_cast<size_t>(i / 3)], *o);
    all.push_back(o);
  }
  std::vector<Ticker*> tickers;
  for (SceneObject* o : all)
    for (int k = 0; k < 2; ++k) {
      auto* t = new Ticker();
      SceneObjectFactory::AttachSilently(*o, t);
      tickers.push_back(t);
    }
  for (size_t i = 0; i < tickers.size(); ++i) tickers[i]->peer = tickers[(i * 7 + 3) % tickers.size()];
  for (auto _ : state) {
    SceneObject* copy = Instantiate(*root);
    state.PauseTiming();
    Object::DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["objects"] = 20;
  state.counters["components"] = 40;
}
BENCHMARK(BM_InstantiatePrefab20x40)->Unit(benchmark::kMicrosecond);

// What a unit's state changes do to events: subscribe, raise (a handler
// unsubscribing during the raise, as a state leaving on a death does), and
// events that are freed while new ones take their place (units dying and
// spawning). Once warm, none of it allocates.
struct Watcher {
  Varnok::Engine::Event<int>* event;
  int seen = 0;
  void OnRaised(int v) {
    seen += v;
    event->Remove(this, &Watcher::OnRaised);  // leaves during the raise
  }
};

void BM_EventSubscriptionsInSteadyState(benchmark::State& state) {
  // Events freed and made again in place, as a pooled unit's are not: only
  // the subscriptions' own storage is measured.
  std::vector<std::optional<Event<int>>> events(256);
  std::vector<Watcher> watchers(256);
  uint64_t allocs = 0, rounds = 0;
  size_t next = 0;
  auto round = [&] {
    size_t i = next++ % events.size();
    if (next % 7 == 0) events[i].reset();  // a unit gone, another in its place
    if (!events[i]) events[i].emplace();
    watchers[i].event = &*events[i];
    events[i]->Add(&watchers[i], &Watcher::OnRaised);
    events[i]->Raise(1);
  };
  for (int i = 0; i < 4096; ++i) round();  // warm: lists and spares have grown
  for (auto _ : state) {
    state.PauseTiming();
    Varnok::Bench::AllocationScope scope;
    state.ResumeTiming();
    for (int i = 0; i < 1024; ++i) round();
    state.PauseTiming();
    allocs += scope.Count();
    ++rounds;
    state.ResumeTiming();
  }
  state.counters["allocs_per_subscription"] = static_cast<double>(allocs) / (static_cast<double>(rounds) * 1024.0);
}
BENCHMARK(BM_EventSubscriptionsInSteadyState)->Unit(benchmark::kMicrosecond);

}  // namespace

// A sine, a cosine and an atan2 of float angles, as a trajectory takes them.
template <bool kPortable>
void BM_Trigonometry(benchmark::State& state) {
  float angle = 0.1f, sum = 0.0f;
  for (auto _ : state) {
    if constexpr (kPortable) {
      sum += PortableMath::Sin(angle) + PortableMath::Cos(angle) + PortableMath::Atan2(angle, 1.5f);
    } else {
      sum += std::sin(angle) + std::cos(angle) + std::atan2(angle, 1.5f);
    }
    angle += 0.37f;
    if (angle > 100.0f) angle -= 100.0f;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Trigonometry<true>)->Name("BM_Trigonometry/portable");
BENCHMARK(BM_Trigonometry<false>)->Name("BM_Trigonometry/platform");

BENCHMARK_MAIN();
