#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>
#include <string_view>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/contained_failures.h"
#include "engine/core/field_io.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/navigation/navigation.h"
#include "engine/input/application_events.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ReportException(Behaviour* b, uint32_t slot, uint32_t gen, const char* hook, const char* what) {
  // The callback may have destroyed its own behaviour before throwing.
  bool alive = ObjectDB::IsLive(slot, gen);
  std::string type = alive ? std::string(b->GetType().name) : std::string("(destroyed)");
  Log::Error(what ? fmt::format("exception in {}.{}: {}", type, hook, what) : fmt::format("unknown exception in {}.{}", type, hook),
             alive ? b->GetSceneObject() : nullptr);
}

template <class F>
void SafeCall(Behaviour* b, const char* hook, F&& f) {
  const uint32_t slot = b->LiveSlot(), gen = b->LiveGeneration();
  try {
    f();
  } catch (const std::exception& e) {
    ReportException(b, slot, gen, hook, e.what());
  } catch (...) {
    ReportException(b, slot, gen, hook, nullptr);
  }
}

constexpr double kDefaultStep = 0.02;
constexpr double kDefaultMaximumDelta = 0.25;
// Shorter steps could never catch up with game time.
constexpr double kShortestStep = 1e-4;

// A step the loop can run and a longest frame of at least one step; where
// not, the defaults.
void Sanitize(EngineOptions& o, const char* stepKey) {
  if (!(std::isfinite(o.fixedStep) && o.fixedStep >= kShortestStep)) {
    Log::Warning(fmt::format("{} must be at least {} seconds, got {}; using {}", stepKey, kShortestStep, o.fixedStep,
                             kDefaultStep));
    o.fixedStep = kDefaultStep;
  }
  if (!(std::isfinite(o.maximumDeltaTime) && o.maximumDeltaTime >= o.fixedStep))
    o.maximumDeltaTime = std::max(kDefaultMaximumDelta, o.fixedStep);
}
}  // namespace

EngineOptions EngineOptions::FromSettings() {
  EngineOptions o;
  o.fixedStep = Settings::GetFloat("engine.fixedStep", static_cast<float>(o.fixedStep));
  // Settings are read as float; keep round step lengths exact in double.
  o.fixedStep = std::round(o.fixedStep * 1e6) / 1e6;
  o.maximumDeltaTime = Settings::GetFloat("engine.maximumDeltaTime", static_cast<float>(o.maximumDeltaTime));
  o.maximumDeltaTime = std::round(o.maximumDeltaTime * 1e6) / 1e6;
  Sanitize(o, "setting 'engine.fixedStep'");
  return o;
}

Engine::Engine(EngineOptions options) : options_(options) {
  if (current_) throw std::logic_error("only one Engine may exist at a time");
  Sanitize(options_, "the engine's fixed step");
  current_ = this;
  ContainedFailures::Reset();  // a new engine is a new run
  // Writes that a stopped run left half done.
  RemoveLeftoverTemporaryFiles(Application::PersistentDataPath());
  Time::s_ = TimeState{};
  Time::s_.fixedDeltaTime = static_cast<float>(options_.fixedStep);
  Input::Reset();
  ApplicationEvents::Reset();
  wallStart_ = WallSeconds();
  assets_ = &NewScene("(assets)");
  persistent_ = &NewScene("KeptAcrossScenes");
  persistent_->loaded_ = true;
  active_ = &NewScene("Untitled");
  active_->loaded_ = true;
}

Engine::~Engine() {
  StopHashTracking();
  tearingDown_ = true;
  tasks_.Clear();
  // Loaded scenes go with their life-cycle callbacks; templates without.
  std::vector<Scene*> loaded;
  for (auto& s : scenes_)
    if (s->loaded_ && s.get() != persistent_) loaded.push_back(s.get());
  loaded.push_back(persistent_);
  for (Scene* s : loaded) UnloadNow(*s);
  // Objects that the callbacks above made (into scenes already unloaded) go
  // the same way; whatever still remains after that is freed silently.
  for (int round = 0; round < 8; ++round) {
    std::vector<Scene*> left;
    for (auto& s : scenes_)
      if (s.get() != assets_ && !s->roots_.empty()) left.push_back(s.get());
    if (left.empty()) break;
    for (Scene* s : left) UnloadNow(*s);
  }
  for (auto& s : scenes_)
    if (s.get() != assets_) {
      for (SceneObject* root : s->roots_) delete root;
      s->roots_.clear();
    }
  ShuttingDown().Raise(*this);
  for (SceneObject* root : assets_->roots_) delete root;
  assets_->roots_.clear();
  scenes_.clear();
  tasks_.Clear();
  Time::s_ = TimeState{};
  // Closes a recording; the window reports its facts again to the next engine.
  Input::Reset();
  ApplicationEvents::Reset();
  Screen::Reset();
  current_ = nullptr;
}

Event<Engine&>& Engine::ShuttingDown() {
  static Event<Engine&> event;
  return event;
}

Engine& Engine::Current() {
  if (!current_) throw std::logic_error("no Engine exists");
  return *current_;
}

Scene& Engine::NewScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->handle_ = nextSceneHandle_++;
  s->name_ = std::move(name);
  Scene& ref = *s;
  scenes_.push_back(std::move(s));
  return ref;
}

size_t Engine::SceneObjectCount() const {
  size_t n = 0;
  std::vector<const SceneObject*> stack;
  for (const auto& s : scenes_) {
    if (!s->loaded_) continue;
    for (SceneObject* r : s->roots_) stack.push_back(r);
  }
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    ++n;
    for (Transform* c : o->GetTransform().Children()) stack.push_back(c->GetSceneObject());
  }
  return n;
}

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---- life-cycle ----

void Engine::CollectSubtree(SceneObject* root, size_t& begin) {
  scratch_.emplace_back(root);
  for (Transform* child : root->transform_.children_) CollectSubtree(child->GetSceneObject(), begin);
}

void Engine::RefreshActivation(SceneObject* root) {
  if (!root) return;
  size_t begin = scratch_.size();
  CollectSubtree(root, begin);
  size_t end = scratch_.size();
  for (size_t i = begin; i < end; ++i) {
    SceneObject* o = scratch_[i].Unchecked();
    SceneObject* parent = o->Parent();
    // Nothing wakes under an object that is being destroyed: it goes with it.
    bool parentActive =
        parent ? parent->activeInHierarchy_ && !parent->destroying_ : (o->scene_ && o->scene_->loaded_);
    bool was = o->activeInHierarchy_;
    o->activeInHierarchy_ = o->activeSelf_ && parentActive && !o->destroying_;
    // Tasks stop with their object; those of enabled behaviours stop just
    // before their OnDisable, below.
    if (was && !o->activeInHierarchy_)
      for (Component* c : o->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->live_) tasks_.StopAll(b);
  }
  for (size_t i = begin; i < end; ++i) SyncComponents(i);
  scratch_.resize(begin);
}

// Brings each behaviour of a scratch entry's object in line with its state.
// A callback may destroy the object (the entry reads null then) or take a
// component out of its list (the walk starts the list again: syncing a
// behaviour that is in line calls nothing).
void Engine::SyncComponents(size_t i) {
  for (size_t j = 0;; ++j) {
    SceneObject* o = scratch_[i].Get();
    if (!o || j >= o->components_.size()) return;
    auto* b = dynamic_cast<Behaviour*>(o->components_[j]);
    if (!b) continue;
    uint64_t removals = componentRemovals_;
    SyncBehaviour(b);
    if (componentRemovals_ != removals) j = static_cast<size_t>(-1);
  }
}

void Engine::SyncBehaviour(Behaviour* b, bool allowAwake) {
  SceneObject* o = b->GetSceneObject();
  if (!o) return;
  // Nothing wakes or is enabled on an object that is being destroyed.
  auto objActive = [o, b] { return o->activeInHierarchy_ && !o->destroying_ && !b->destroyed_; };
  if (objActive() && !b->awoken_ && allowAwake) {
    b->awoken_ = true;
    const Ref<Behaviour> alive(b);
    SafeCall(b, "Awake", [b] { b->Awake(); });
    if (!alive) return;  // Awake destroyed it at once
  }
  bool want = objActive() && b->enabled_;
  if (want && !b->live_) {
    b->live_ = true;
    AddHooks(b);
    if (!b->started_ && !b->startQueued_) {
      b->startQueued_ = true;
      pendingStarts_.emplace_back(b);
    }
    SafeCall(b, "OnEnable", [b] { b->OnEnable(); });
  } else if (!want && b->live_) {
    b->live_ = false;
    RemoveHooks(b);
    if (!o->activeInHierarchy_ || o->destroying_ || b->destroyed_) tasks_.StopAll(b);
    SafeCall(b, "OnDisable", [b] { b->OnDisable(); });
  }
}

void Engine::AddHooks(Behaviour* b) {
  uint32_t flags = b->GetType().flags;
  static constexpr uint32_t bits[4] = {TypeInfo::kFixedUpdate, TypeInfo::kUpdate, TypeInfo::kLateUpdate,
                                       TypeInfo::kHashState};
  for (int h = 0; h < 4; ++h) {
    if (!(flags & bits[h])) continue;
    b->hookIndex_[h] = static_cast<int32_t>(hooks_[h].size());
    hooks_[h].push_back({b, b->started_});
  }
  if (hashTracking_ && b->hookIndex_[kHash] >= 0) ArmHash(b);
}

void Engine::RemoveHooks(Behaviour* b) {
  if (hashTracking_ && b->hookIndex_[kHash] >= 0) DisarmHash(b);
  for (int h = 0; h < 4; ++h) {
    int32_t i = b->hookIndex_[h];
    if (i < 0) continue;
    hooks_[h][static_cast<size_t>(i)].behaviour = nullptr;
    b->hookIndex_[h] = -1;
    ++hookGaps_[h];
  }
}

void Engine::Compact(Hook hook) {
  auto& list = hooks_[hook];
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].behaviour) continue;
    list[i].behaviour->hookIndex_[hook] = static_cast<int32_t>(out);
    list[out++] = list[i];
  }
  list.resize(out);
  hookGaps_[hook] = 0;
}

template <class Call>
void Engine::DispatchTo(Hook hook, const char* name, Call call) {
  CompactIfSparse(hook);
  auto& list = hooks_[hook];
  // Behaviours enabled during the pass wait for the next one.
  const size_t n = list.size();
  // The objects are scattered: fetch a few ahead while the current one runs.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < n && i < kAhead; ++i)
    if (Behaviour* b = list[i].behaviour) __builtin_prefetch(b);
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n)
      if (Behaviour* ahead = list[i + kAhead].behaviour) __builtin_prefetch(ahead);
    const HookEntry& e = list[i];
    Behaviour* b = e.behaviour;
    if (!b || !e.started) continue;
    SafeCall(b, name, [b, &call] { call(b); });
  }
}

void Engine::Dispatch(Hook hook) {
  switch (hook) {
    case kFixed: DispatchTo(hook, "FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); }); break;
    case kUpdate: DispatchTo(hook, "Update", [](Behaviour* b) { b->Update(); }); break;
    case kLate: DispatchTo(hook, "LateUpdate", [](Behaviour* b) { b->LateUpdate(); }); break;
    case kHash: break;  // a list, never a pass
  }
}

// ---- the world hash ----

void Engine::ArmHash(Behaviour* b) const {
  StateHasher h(b->GetInstanceID(), StateHasher::Mode::kArm);
  b->HashState(h);
  if (!h.HasPlain()) return;
  b->plainHashIndex_ = static_cast<int32_t>(plainHashed_.size());
  plainHashed_.push_back(b);
}

void Engine::DisarmHash(Behaviour* b) {
  StateHasher h(b->GetInstanceID(), StateHasher::Mode::kDisarm);
  b->HashState(h);
  if (b->plainHashIndex_ < 0) return;
  const auto i = static_cast<size_t>(b->plainHashIndex_);
  plainHashed_[i] = plainHashed_.back();
  plainHashed_[i]->plainHashIndex_ = static_cast<int32_t>(i);
  plainHashed_.pop_back();
  b->plainHashIndex_ = -1;
}

void Engine::StartHashTracking() const {
  // One engine's behaviours at a time: a new engine starts from nothing.
  TrackedSum::value = 0;
  hashTracking_ = true;
  for (const HookEntry& e : hooks_[kHash])
    if (e.behaviour) ArmHash(e.behaviour);
}

void Engine::StopHashTracking() {
  if (!hashTracking_) return;
  for (const HookEntry& e : hooks_[kHash])
    if (e.behaviour) DisarmHash(e.behaviour);
  hashTracking_ = false;
  TrackedSum::value = 0;
}

uint64_t Engine::FinishWorldHash(uint64_t sum) const {
  StateHasher h(0, StateHasher::Mode::kDigest);
  h.Add(static_cast<uint64_t>(Time::PhysicsStepCount()));
  Random::Engine().HashState(h);
  h.Add(static_cast<uint64_t>(hooks_[kHash].size() - hookGaps_[kHash]));
  h.Add(sum);
  return StateHasher::Finish(h.Sum());
}

uint64_t Engine::WorldHash() const {
  if (!hashTracking_) StartHashTracking();
  uint64_t sum = TrackedSum::value;
  for (Behaviour* b : plainHashed_) {
    StateHasher h(b->GetInstanceID(), StateHasher::Mode::kPlain);
    b->HashState(h);
    sum += h.Sum();
  }
  return FinishWorldHash(sum);
}

uint64_t Engine::WorldHashRecomputed() const {
  uint64_t sum = 0;
  for (const HookEntry& e : hooks_[kHash]) {
    if (!e.behaviour) continue;
    StateHasher h(e.behaviour->GetInstanceID(), StateHasher::Mode::kDigest);
    e.behaviour->HashState(h);
    assert((!hashTracking_ || !h.HasPlain() || e.behaviour->plainHashIndex_ >= 0) &&
           "a HashState fed plain values it did not feed when it was armed");
    sum += h.Sum();
  }
  return FinishWorldHash(sum);
}

void Engine::ForEachHashed(const std::function<void(const Behaviour&, uint64_t)>& visit) const {
  for (const HookEntry& e : hooks_[kHash]) {
    if (!e.behaviour) continue;
    StateHasher h(e.behaviour->GetInstanceID(), StateHasher::Mode::kDigest);
    e.behaviour->HashState(h);
    visit(*e.behaviour, StateHasher::Finish(h.Sum()));
  }
}

void Engine::RunStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i].Get();
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->live_) continue;
    b->started_ = true;
    for (int h = 0; h < 4; ++h)
      if (b->hookIndex_[h] >= 0) hooks_[h][static_cast<size_t>(b->hookIndex_[h])].started = true;
    SafeCall(b, "Start", [b] { b->Start(); });
  }
  pendingStarts_.clear();
}

// ---- the loop ----

void Engine::PhysicsStepInternal() {
  Time::s_.inFixedStep = true;
  // A system that throws must not leave the clocks reading step time.
  struct StepEnd {
    ~StepEnd() { Time::s_.inFixedStep = false; }
  } stepEnd;
  Time::s_.fixedTime += options_.fixedStep;
  ++Time::s_.stepCount;
  RunStarts();
  Dispatch(kFixed);
  CompactIfSparse(kHash);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep();
}

void Engine::RunPhysicsStep() {
  PhysicsStepInternal();
  if (Time::s_.time < Time::s_.fixedTime) Time::s_.time = Time::s_.fixedTime;
}

void Engine::Tick(double frameDelta) {
  if (std::isinf(frameDelta) && frameDelta > 0.0) frameDelta = options_.maximumDeltaTime;
  if (!(frameDelta >= 0.0)) frameDelta = 0.0;
  TimeState& s = Time::s_;
  Input::BeginFrame(s.frameCount, frameDelta);
  double counted = std::min(frameDelta, options_.maximumDeltaTime) * static_cast<double>(s.timeScale);
  s.unscaledDeltaTime = static_cast<float>(frameDelta);
  s.unscaledTime += frameDelta;
  s.realtime = options_.wallClock ? WallSeconds() - wallStart_ : s.realtime + frameDelta;
  s.deltaTime = static_cast<float>(counted);
  s.time += counted;
  const double step = options_.fixedStep;
  while (s.fixedTime + step <= s.time + 1e-9) PhysicsStepInternal();
  RunStarts();
  Dispatch(kUpdate);
  tasks_.ResumeDue();
  Dispatch(kLate);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Present();
  EndOfFrame();
  ++s.frameCount;
}

void Engine::RunFor(double seconds, double frameDelta) {
  if (!(frameDelta > 0.0)) frameDelta = options_.fixedStep;
  // Half a frame of slack: float step sums fall a hair short of round numbers.
  double end = Time::s_.time + seconds - frameDelta * 0.5;
  while (Time::s_.time < end) {
    double before = Time::s_.time;
    Tick(frameDelta);
    if (Time::s_.time == before) break;  // time scale 0: game time does not move
  }
}

// ---- destruction ----

void Engine::Destroy(Object* obj, float delay) {
  if (!obj) return;
  if (delay > 0.0f) {
    Delayed d{Time::GameTime() + delay, delayedOrder_++, Ref<Object>(obj)};
    auto it = std::upper_bound(delayed_.begin(), delayed_.end(), d.due,
                               [](double due, const Delayed& x) { return due < x.due; });
    delayed_.insert(it, std::move(d));
  } else {
    destroyQueue_.emplace_back(obj);
  }
}

void Engine::EndOfFrame() {
  size_t due = 0;
  while (due < delayed_.size() && Time::IsDue(delayed_[due].due, Time::s_.time)) ++due;
  for (size_t i = 0; i < due; ++i) destroyQueue_.push_back(delayed_[i].target);
  delayed_.erase(delayed_.begin(), delayed_.begin() + static_cast<std::ptrdiff_t>(due));
  // Destroying may queue more (OnDestroy destroying others); all go this frame.
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (Object* o = destroyQueue_[i].Get()) DestroyNow(o);
  destroyQueue_.clear();

  if (!sceneLoads_.empty()) {
    auto loads = std::move(sceneLoads_);
    sceneLoads_.clear();
    for (auto& op : loads) {
      try {
        LoadSceneNow(op->address, op->mode);
      } catch (const std::exception& e) {
        op->error = e.what();
        Log::Error(fmt::format("scene load failed: {}", e.what()));
      }
      op->progress = 1.0f;
      op->isDone = true;
    }
  }
}

void Engine::DestroyNow(Object* obj) {
  if (auto* so = dynamic_cast<SceneObject*>(obj)) {
    DestroyObjectNow(so);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    DestroyComponentNow(c);
  } else if (obj) {
    Log::Error(fmt::format("cannot destroy '{}': only scene objects and components are destroyed", obj->GetName()));
  }
}

void Engine::DestroyObjectNow(SceneObject* root) {
  if (root->destroying_) return;
  root->destroying_ = true;
  const Ref<SceneObject> rootAlive(root);
  const size_t begin = scratch_.size();
  // Callbacks may change the tree while it is destroyed: an object an
  // OnDisable moves out (an attachment going back to its pool) is spared;
  // objects moved in and components added go with the rest; anything may be
  // destroyed at once, this root included (by destroying an ancestor). Each
  // step re-reads the tree, and each phase walks it again until a walk finds
  // nothing left to do.
  auto inTree = [&](size_t i) -> SceneObject* {
    SceneObject* o = scratch_[i].Get();
    return o && rootAlive && (o == root || o->transform_.IsChildOf(&root->transform_)) ? o : nullptr;
  };
  auto walk = [&](auto&& onObject, auto&& onComponent) {
    for (bool changed = true; changed && rootAlive;) {
      changed = false;
      size_t from = scratch_.size();
      CollectSubtree(root, from);
      size_t to = scratch_.size();
      for (size_t i = from; i < to; ++i) {
        if (SceneObject* o = inTree(i)) onObject(*o);
        for (size_t j = 0;; ++j) {
          SceneObject* o = inTree(i);
          if (!o || j >= o->components_.size()) break;
          uint64_t removals = componentRemovals_;
          if (onComponent(o->components_[j])) changed = true;
          if (componentRemovals_ != removals) j = static_cast<size_t>(-1);
        }
      }
    }
  };
  // Marks a component destroyed and runs its OnDisable; false when it was done.
  auto disable = [&](Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (c->destroyed_ && !(b && b->live_)) return false;
    c->destroyed_ = true;
    if (b) SyncBehaviour(b);
    return true;
  };
  // OnDisable first, object by object, while the objects still read as active.
  walk([](SceneObject& o) { o.destroying_ = true; }, disable);
  walk(
      [](SceneObject& o) {
        o.destroying_ = true;
        o.activeInHierarchy_ = false;
      },
      [](Component*) { return false; });
  // Then OnDestroy for every behaviour whose Awake ran.
  walk(
      [](SceneObject& o) {
        o.destroying_ = true;
        o.activeInHierarchy_ = false;
      },
      [&](Component* c) {
        const Ref<Component> alive(c);
        bool changed = disable(c);  // one that joined during OnDestroy
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!alive || !b || !b->awoken_ || b->destroyNotified_) return changed;
        b->destroyNotified_ = true;
        SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
        return true;
      });
  if (rootAlive) {
    root->transform_.DetachFromParent();
    delete root;
  }
  // What is still alive was moved out of the tree: it stays as it is now.
  size_t end = scratch_.size();
  for (size_t i = begin; i < end; ++i) {
    SceneObject* o = scratch_[i].Get();
    if (!o || !o->destroying_) {
      scratch_[i] = nullptr;  // gone, or a second entry of a spared object
      continue;
    }
    o->destroying_ = false;
    for (Component* c : o->components_) {
      auto* b = dynamic_cast<Behaviour*>(c);
      if (!(b && b->destroyNotified_)) c->destroyed_ = false;
    }
  }
  for (size_t i = begin; i < end; ++i)
    if (SceneObject* o = scratch_[i].Get()) RefreshActivation(o);
  scratch_.resize(begin);
}

void Engine::DestroyComponentNow(Component* c) {
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("a Transform cannot be destroyed; destroy its scene object instead", c->GetSceneObject());
    return;
  }
  if (c->destroyed_) return;
  c->destroyed_ = true;
  const Ref<Component> alive(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    SyncBehaviour(b);
    if (!alive) return;  // its OnDisable destroyed the whole object at once
    if (b->awoken_ && !b->destroyNotified_) {
      b->destroyNotified_ = true;
      SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
      if (!alive) return;
    }
  }
  auto& list = c->GetSceneObject()->components_;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  ++componentRemovals_;
  delete c;
}

// ---- cloning ----

SceneObject* Engine::Instantiate(const SceneObject& original, Transform* parent) {
  Scene* scene = parent ? parent->GetSceneObject()->scene_ : active_;
  SceneObject* copy = SceneObjectFactory::Clone(original, scene);
  if (parent) {
    SceneObjectFactory::AppendChild(*parent->GetSceneObject(), *copy);
  } else {
    SceneObjectFactory::AddRoot(*scene, *copy);
  }
  const Ref<SceneObject> alive(copy);
  RefreshActivation(copy);
  return alive.Get();  // null when its Awake destroyed it at once
}

// ---- scenes ----

bool Engine::SetActiveScene(Scene& scene) {
  if (!scene.loaded_ || &scene == persistent_ || &scene == assets_) return false;
  active_ = &scene;
  return true;
}

void Engine::MoveToScene(SceneObject* root, Scene& scene) {
  size_t begin = scratch_.size();
  CollectSubtree(root, begin);
  for (size_t i = begin; i < scratch_.size(); ++i) scratch_[i].Unchecked()->scene_ = &scene;
  scratch_.resize(begin);
  if (!root->Parent() && std::find(scene.roots_.begin(), scene.roots_.end(), root) == scene.roots_.end())
    scene.roots_.push_back(root);
}

Scene* Engine::SceneByHandle(int handle) const {
  for (const auto& s : scenes_)
    if (s->handle_ == handle) return s.get();
  return nullptr;
}

void Engine::UnloadNow(Scene& scene) {
  if (scene.unloading_) return;  // asked again by a callback of this unload
  scene.unloading_ = true;
  if (active_ == &scene && &scene != persistent_ && !tearingDown_) {
    // Switched first, so objects that the callbacks below make land in the
    // next scene instead of this one. The next loaded scene, or a fresh one.
    active_ = nullptr;
    for (auto& s : scenes_)
      if (s.get() != &scene && s->loaded_ && !s->unloading_ && s.get() != persistent_) {
        active_ = s.get();
        break;
      }
    if (!active_) {
      active_ = &NewScene("Untitled");
      active_->loaded_ = true;
    }
  }
  // Roots that the callbacks make or move here go too.
  for (int round = 0; round < 8 && !scene.roots_.empty(); ++round) {
    std::vector<Ref<SceneObject>> roots(scene.roots_.begin(), scene.roots_.end());
    bool any = false;
    for (const Ref<SceneObject>& r : roots)
      if (SceneObject* o = r.Get(); o && !o->destroying_) {
        DestroyObjectNow(o);
        any = true;
      }
    if (!any) break;
  }
  scene.loaded_ = false;
  SceneManager::SceneUnloaded().Raise(scene);
  // A root still here is being destroyed by a walk further up; its scene
  // must outlive it.
  if (&scene == persistent_ || tearingDown_ || !scene.roots_.empty()) {
    scene.unloading_ = false;
    return;
  }
  if (active_ == &scene) {
    active_ = &NewScene("Untitled");
    active_->loaded_ = true;
  }
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; }),
                scenes_.end());
}

void Engine::LoadInto(Scene& scene, const std::string& address) {
  if (!sceneSource_) throw ContentError(address + ": no content catalog is open to load scenes from");
  sceneSource_(scene, address);
}

namespace {
// "scenes/battle" and "content/scenes/battle.scene.json" are both "battle".
std::string SceneName(const std::string& address) {
  std::string name = address.substr(address.rfind('/') + 1);
  for (std::string_view suffix : {".scene.json", ".json"})
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.resize(name.size() - suffix.size());
      break;
    }
  return name;
}
}  // namespace

Scene& Engine::LoadSceneNow(const std::string& address, LoadSceneMode mode) {
  Scene& built = NewScene(SceneName(address));
  built.path_ = address;
  const int handle = built.handle_;
  try {
    LoadInto(built, address);
  } catch (...) {
    for (SceneObject* r : built.roots_) delete r;
    built.roots_.clear();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &built; }),
                  scenes_.end());
    throw;
  }
  // Callbacks below may load or unload scenes themselves: scenes are found
  // again by handle after each step.
  auto gone = [&] {
    return std::runtime_error(fmt::format("scene '{}' was unloaded by a callback while it was loading", address));
  };
  if (mode == LoadSceneMode::Single) {
    // The new scene is active before the old ones go, so nothing falls back
    // to a placeholder scene in between.
    active_ = &built;
    std::vector<int> old;
    for (auto& s : scenes_)
      if (s.get() != &built && s->loaded_ && s.get() != persistent_) old.push_back(s->handle_);
    for (int h : old)
      if (Scene* s = SceneByHandle(h)) UnloadNow(*s);
  }
  Scene* scene = SceneByHandle(handle);
  if (!scene) throw gone();
  scene->loaded_ = true;
  if (mode == LoadSceneMode::Single || !active_ || !active_->loaded_) active_ = scene;
  // The navigation mesh exists before anything in the scene wakes up.
  Navigation::SceneReady(*scene);
  std::vector<Ref<SceneObject>> roots(scene->roots_.begin(), scene->roots_.end());
  for (const Ref<SceneObject>& r : roots)
    if (SceneObject* o = r.Get()) RefreshActivation(o);
  scene = SceneByHandle(handle);
  if (!scene) throw gone();
  SceneManager::SceneLoaded().Raise(*scene, mode);
  return *scene;
}

std::shared_ptr<SceneLoadOperation> Engine::QueueSceneLoad(std::string address, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->address = std::move(address);
  op->mode = mode;
  sceneLoads_.push_back(op);
  return op;
}

}  // namespace Varnok::Engine
