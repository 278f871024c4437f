#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

#include "engine/core/field_io.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

namespace {
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class F>
void SafeCall(Behaviour* b, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("exception in {}.{}: {}", b->GetType().name, hook, e.what()), b->GetSceneObject());
  } catch (...) {
    Log::Error(fmt::format("unknown exception in {}.{}", b->GetType().name, hook), b->GetSceneObject());
  }
}
}  // namespace

EngineOptions EngineOptions::FromSettings() {
  EngineOptions o;
  o.fixedStep = Settings::GetFloat("engine.fixedStep", static_cast<float>(o.fixedStep));
  if (!(o.fixedStep > 0.0)) o.fixedStep = 0.02;
  // Settings are read as float; keep round step lengths exact in double.
  o.fixedStep = std::round(o.fixedStep * 1e6) / 1e6;
  o.maximumDeltaTime = Settings::GetFloat("engine.maximumDeltaTime", static_cast<float>(o.maximumDeltaTime));
  if (!(o.maximumDeltaTime >= o.fixedStep)) o.maximumDeltaTime = std::max(0.25, o.fixedStep);
  return o;
}

Engine::Engine(EngineOptions options) : options_(options) {
  if (current_) throw std::logic_error("only one Engine may exist at a time");
  current_ = this;
  Time::s_ = TimeState{};
  Time::s_.fixedDeltaTime = static_cast<float>(options_.fixedStep);
  wallStart_ = WallSeconds();
  assets_ = &NewScene("(assets)");
  persistent_ = &NewScene("DontDestroyOnLoad");
  persistent_->loaded_ = true;
  active_ = &NewScene("Untitled");
  active_->loaded_ = true;
}

Engine::~Engine() {
  tearingDown_ = true;
  tasks_.Clear();
  // Loaded scenes go with their life-cycle callbacks; templates without.
  std::vector<Scene*> loaded;
  for (auto& s : scenes_)
    if (s->loaded_ && s.get() != persistent_) loaded.push_back(s.get());
  loaded.push_back(persistent_);
  for (Scene* s : loaded) UnloadNow(*s);
  ShuttingDown().Raise(*this);
  for (SceneObject* root : assets_->roots_) delete root;
  assets_->roots_.clear();
  scenes_.clear();
  tasks_.Clear();
  Time::s_ = TimeState{};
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
  for (size_t i = begin; i < scratch_.size(); ++i) {
    SceneObject* o = scratch_[i].Unchecked();
    SceneObject* parent = o->Parent();
    bool parentActive = parent ? parent->activeInHierarchy_ : (o->scene_ && o->scene_->loaded_);
    o->activeInHierarchy_ = o->activeSelf_ && parentActive && !o->destroying_;
  }
  size_t end = scratch_.size();
  for (size_t i = begin; i < end; ++i) {
    SceneObject* o = scratch_[i].Get();
    if (!o) continue;
    for (size_t j = 0; j < o->components_.size(); ++j)
      if (auto* b = dynamic_cast<Behaviour*>(o->components_[j])) SyncBehaviour(b);
  }
  scratch_.resize(begin);
}

void Engine::SyncBehaviour(Behaviour* b, bool allowAwake) {
  SceneObject* o = b->GetSceneObject();
  bool objActive = o->activeInHierarchy_ && !b->destroyed_;
  if (objActive && !b->awoken_ && allowAwake) {
    b->awoken_ = true;
    SafeCall(b, "Awake", [b] { b->Awake(); });
    objActive = o->activeInHierarchy_ && !b->destroyed_;
  }
  bool want = objActive && b->enabled_;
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
    if (!o->activeInHierarchy_ || b->destroyed_) tasks_.StopAll(b);
    SafeCall(b, "OnDisable", [b] { b->OnDisable(); });
  }
}

void Engine::AddHooks(Behaviour* b) {
  uint32_t flags = b->GetType().flags;
  static constexpr uint32_t bits[3] = {TypeInfo::kFixedUpdate, TypeInfo::kUpdate, TypeInfo::kLateUpdate};
  for (int h = 0; h < 3; ++h) {
    if (!(flags & bits[h])) continue;
    b->hookIndex_[h] = static_cast<int32_t>(hooks_[h].size());
    hooks_[h].push_back(b);
  }
}

void Engine::RemoveHooks(Behaviour* b) {
  for (int h = 0; h < 3; ++h) {
    int32_t i = b->hookIndex_[h];
    if (i < 0) continue;
    hooks_[h][static_cast<size_t>(i)] = nullptr;
    b->hookIndex_[h] = -1;
    hooksDirty_[h] = true;
  }
}

void Engine::Compact(Hook hook) {
  auto& list = hooks_[hook];
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    list[i]->hookIndex_[hook] = static_cast<int32_t>(out);
    list[out++] = list[i];
  }
  list.resize(out);
  hooksDirty_[hook] = false;
}

void Engine::Dispatch(Hook hook) {
  if (hooksDirty_[hook]) Compact(hook);
  auto& list = hooks_[hook];
  // Behaviours enabled during the pass wait for the next one.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = list[i];
    if (!b || !b->started_) continue;
    switch (hook) {
      case kFixed: SafeCall(b, "FixedUpdate", [b] { b->FixedUpdate(); }); break;
      case kUpdate: SafeCall(b, "Update", [b] { b->Update(); }); break;
      case kLate: SafeCall(b, "LateUpdate", [b] { b->LateUpdate(); }); break;
    }
  }
}

void Engine::RunStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i].Get();
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->live_) continue;
    b->started_ = true;
    SafeCall(b, "Start", [b] { b->Start(); });
  }
  pendingStarts_.clear();
}

// ---- the loop ----

void Engine::PhysicsStepInternal() {
  Time::s_.inFixedStep = true;
  Time::s_.fixedTime += options_.fixedStep;
  ++Time::s_.stepCount;
  RunStarts();
  Dispatch(kFixed);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep();
  Time::s_.inFixedStep = false;
}

void Engine::RunPhysicsStep() {
  PhysicsStepInternal();
  if (Time::s_.time < Time::s_.fixedTime) Time::s_.time = Time::s_.fixedTime;
}

void Engine::Tick(double frameDelta) {
  if (!(frameDelta >= 0.0)) frameDelta = 0.0;
  TimeState& s = Time::s_;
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
  size_t begin = scratch_.size();
  CollectSubtree(root, begin);
  size_t end = scratch_.size();
  // An OnDisable may move an object out of the tree (an attachment going back
  // to its pool): from then on it is no longer part of this destruction.
  auto stillInTree = [&](size_t i) -> SceneObject* {
    SceneObject* o = scratch_[i].Get();
    if (o && o != root && !o->transform_.IsChildOf(&root->transform_)) o = nullptr;
    if (!o) scratch_[i] = nullptr;
    return o;
  };
  // OnDisable first, while the objects still read as active in the hierarchy.
  for (size_t i = begin; i < end; ++i) {
    SceneObject* o = stillInTree(i);
    if (!o) continue;
    o->destroying_ = true;
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j];
      c->destroyed_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(c)) SyncBehaviour(b);
    }
  }
  for (size_t i = begin; i < end; ++i)
    if (SceneObject* o = stillInTree(i)) o->activeInHierarchy_ = false;
  for (size_t i = begin; i < end; ++i) {
    SceneObject* o = stillInTree(i);
    if (!o) continue;
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j];
      c->destroyed_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(c); b && b->awoken_) SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
    }
  }
  scratch_.resize(begin);
  root->transform_.DetachFromParent();
  delete root;
}

void Engine::DestroyComponentNow(Component* c) {
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("a Transform cannot be destroyed; destroy its scene object instead", c->GetSceneObject());
    return;
  }
  if (c->destroyed_) return;
  c->destroyed_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    SyncBehaviour(b);
    if (b->awoken_) SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
  }
  auto& list = c->GetSceneObject()->components_;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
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
  RefreshActivation(copy);
  return copy;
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

void Engine::UnloadNow(Scene& scene) {
  std::vector<SceneObject*> roots = scene.roots_;
  for (SceneObject* r : roots) DestroyObjectNow(r);
  scene.roots_.clear();
  scene.loaded_ = false;
  SceneManager::SceneUnloaded().Raise(scene);
  if (&scene == persistent_ || tearingDown_) return;
  if (active_ == &scene) {
    active_ = nullptr;
    // The next loaded scene becomes active, or a fresh empty one.
    for (auto& s : scenes_)
      if (s.get() != &scene && s->loaded_ && s.get() != persistent_) {
        active_ = s.get();
        break;
      }
  }
  scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; }),
                scenes_.end());
  if (!active_) {
    active_ = &NewScene("Untitled");
    active_->loaded_ = true;
  }
}

void Engine::LoadInto(Scene& scene, const std::string& address) {
  if (!sceneSource_) throw ContentError(address + ": no content catalog is open to load scenes from");
  sceneSource_(scene, address);
}

Scene& Engine::LoadSceneNow(const std::string& address, LoadSceneMode mode) {
  Scene& scene = NewScene(address.substr(address.rfind('/') + 1));
  scene.path_ = address;
  try {
    LoadInto(scene, address);
  } catch (...) {
    for (SceneObject* r : scene.roots_) delete r;
    scene.roots_.clear();
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; }),
                  scenes_.end());
    throw;
  }
  if (mode == LoadSceneMode::Single) {
    // The new scene is active before the old ones go, so nothing falls back
    // to a placeholder scene in between.
    active_ = &scene;
    std::vector<Scene*> old;
    for (auto& s : scenes_)
      if (s.get() != &scene && s->loaded_ && s.get() != persistent_) old.push_back(s.get());
    for (Scene* s : old) UnloadNow(*s);
  }
  scene.loaded_ = true;
  if (mode == LoadSceneMode::Single || !active_ || !active_->loaded_) active_ = &scene;
  std::vector<SceneObject*> roots = scene.roots_;
  for (SceneObject* r : roots) RefreshActivation(r);
  SceneManager::SceneLoaded().Raise(scene, mode);
  return scene;
}

std::shared_ptr<SceneLoadOperation> Engine::QueueSceneLoad(std::string address, LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->address = std::move(address);
  op->mode = mode;
  sceneLoads_.push_back(op);
  return op;
}

}  // namespace Varnok::Engine
