#pragma once
// Engine: owns the scenes and drives the frame loop.
//   Tick(frameDelta): fixed physics steps for the accumulated game time
//   (Start, FixedUpdate, systems' PhysicsStep), then Start, Update, task
//   resumption, LateUpdate, systems' Present, end-of-frame destruction and
//   scene loads. One engine exists at a time; tests make a fresh one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/tasks/task_scheduler.h"

namespace Varnok::Engine {

class Behaviour;
class Component;
class SceneObject;
class Transform;

// A service that runs at fixed points of the loop (physics, rendering, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void PhysicsStep() {}
  virtual void Present() {}
};

struct EngineOptions {
  double fixedStep = 0.02;         // setting engine.fixedStep
  double maximumDeltaTime = 0.25;  // setting engine.maximumDeltaTime: longest frame counted
  // Headless runs count real time from frame deltas, so they stay
  // reproducible; windowed runs read the wall clock.
  bool wallClock = false;
  static EngineOptions FromSettings();
};

class Engine {
 public:
  explicit Engine(EngineOptions options = EngineOptions::FromSettings());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent() { return current_; }
  // Raised while an engine is destroyed, after its scenes are unloaded and
  // before its templates go: per-engine services (physics, singletons) reset.
  static Event<Engine&>& ShuttingDown();

  void Tick(double frameDelta);
  // One physics step with no frame around it; game time moves by one step.
  void RunPhysicsStep();
  // Frames of `frameDelta` until `seconds` of game time have passed.
  void RunFor(double seconds, double frameDelta);

  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  const EngineOptions& Options() const { return options_; }
  TaskScheduler& Tasks() { return tasks_; }
  // Scene objects in the loaded scenes, active or not.
  size_t SceneObjectCount() const;

  // A 64-bit digest of the simulation: the step count, the random
  // generator's state and the HashState of every live behaviour that has
  // one. It is a sum over the behaviours, so no order (and no address)
  // reaches it. The first call starts tracking: from then on Tracked fields
  // keep their share current as they are written, and a call hashes only
  // the plain values.
  uint64_t WorldHash() const;
  // The same value with every behaviour's state walked again, tracked or
  // not: what WorldHash must equal.
  uint64_t WorldHashRecomputed() const;
  // The same behaviours with the digest of each one's own state alone.
  void ForEachHashed(const std::function<void(const Behaviour&, uint64_t)>& visit) const;
  // Behaviours that the world hash walks at every call (those with plain
  // hashed values), once tracking has started.
  size_t PlainHashedCount() const { return plainHashed_.size(); }

  // Scenes (see SceneManager for the public face).
  Scene& ActiveScene() { return *active_; }
  Scene& AssetScene() { return *assets_; }        // templates: never loaded, no life-cycle
  Scene& PersistentScene() { return *persistent_; }  // survives scene loads
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }

  // Life-cycle plumbing used by scene objects and components.
  void RefreshActivation(SceneObject* root);
  // allowAwake: false when only the enabled flag was cleared, so a disabled
  // behaviour's Awake waits for the activation walk that reaches it.
  void SyncBehaviour(Behaviour* b, bool allowAwake = true);
  void Destroy(Object* obj, float delay);
  void DestroyNow(Object* obj);
  SceneObject* Instantiate(const SceneObject& original, Transform* parent);
  Scene& NewScene(std::string name);
  void UnloadNow(Scene& scene);
  std::shared_ptr<SceneLoadOperation> QueueSceneLoad(std::string address, LoadSceneMode mode);
  Scene& LoadSceneNow(const std::string& address, LoadSceneMode mode);
  void SetSceneSource(SceneManager::SceneSource source) { sceneSource_ = std::move(source); }
  bool SetActiveScene(Scene& scene);
  void MoveToScene(SceneObject* root, Scene& scene);

 private:
  friend class SceneManager;
  enum Hook { kFixed = 0, kUpdate = 1, kLate = 2, kHash = 3 };  // kHash: never dispatched
  void Dispatch(Hook hook);
  template <class Call>
  void DispatchTo(Hook hook, const char* name, Call call);
  void Compact(Hook hook);
  void CompactIfSparse(Hook hook) {
    if (hookGaps_[hook] > 0 && hookGaps_[hook] >= hooks_[hook].size() / 8) Compact(hook);
  }
  void AddHooks(Behaviour* b);
  void RemoveHooks(Behaviour* b);
  void StartHashTracking() const;
  void StopHashTracking();
  void ArmHash(Behaviour* b) const;
  void DisarmHash(Behaviour* b);
  uint64_t FinishWorldHash(uint64_t sum) const;
  void RunStarts();
  void PhysicsStepInternal();
  void EndOfFrame();
  void DestroyObjectNow(SceneObject* obj);
  void DestroyComponentNow(Component* c);
  void CollectSubtree(SceneObject* root, size_t& begin);
  void SyncComponents(size_t scratchIndex);
  void LoadInto(Scene& scene, const std::string& address);
  Scene* SceneByHandle(int handle) const;

  EngineOptions options_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* assets_ = nullptr;
  Scene* persistent_ = nullptr;
  int nextSceneHandle_ = 1;

  // What a pass calls, in the order the behaviours were enabled (kHash: what
  // the world hash reads, never dispatched). Each entry carries what the pass
  // checks, so a behaviour that is not started yet costs no visit to its object.
  struct HookEntry {
    Behaviour* behaviour;  // null: removed, waiting for the list to be compacted
    bool started;
  };
  std::vector<HookEntry> hooks_[4];
  // Removed entries in each list. They are skipped, and squeezed out once
  // they are an eighth of the list: compacting moves (and touches) every
  // behaviour after the first gap, too much to do at every removal.
  size_t hookGaps_[4] = {0, 0, 0, 0};
  // Whether the world hash is tracked (its first call starts it), and the
  // hashed behaviours whose plain values it walks at every call.
  mutable bool hashTracking_ = false;
  mutable std::vector<Behaviour*> plainHashed_;
  std::vector<Ref<Behaviour>> pendingStarts_;
  std::vector<Ref<SceneObject>> scratch_;  // subtree walks, used as a stack
  // Bumped whenever a component leaves its object's list, so a walk over a
  // list that a callback shortened starts that list again.
  uint64_t componentRemovals_ = 0;

  struct Delayed {
    double due;
    uint64_t order;
    Ref<Object> target;
  };
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Delayed> delayed_;
  uint64_t delayedOrder_ = 0;
  std::vector<std::shared_ptr<SceneLoadOperation>> sceneLoads_;
  SceneManager::SceneSource sceneSource_;

  std::vector<EngineSystem*> systems_;
  TaskScheduler tasks_;
  double wallStart_ = 0;
  bool tearingDown_ = false;
  static inline Engine* current_ = nullptr;
};

// Deep copy of a scene-object tree (see docs/lifecycle.md): references inside
// the tree are remapped to the copies, others kept; the copy keeps the
// original's name. Placed under parent keeping its local values, or at the
// root of the active scene.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);

// Copy of a component's object; returns the copy's matching component.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr);

}  // namespace Varnok::Engine

#include "engine/scene/scene_object.h"

namespace Varnok::Engine {
template <class T>
T* Instantiate(const T& component, Transform* parent) {
  const SceneObject* src = component.GetSceneObject();
  size_t index = 0;
  for (; index < src->Components().size(); ++index)
    if (src->Components()[index] == &component) break;
  SceneObject* copy = Instantiate(*src, parent);
  if (!copy) return nullptr;  // its Awake destroyed it
  if constexpr (std::is_same_v<T, Transform>) {
    return &copy->GetTransform();
  } else {
    return index < copy->Components().size() ? static_cast<T*>(copy->Components()[index]) : nullptr;
  }
}
}  // namespace Varnok::Engine
