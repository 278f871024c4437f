/*
 * Samples the engine's world hash from inside its physics step and hands the values to callbacks.
 * The log adds itself to the engine for its whole lifetime, so the engine must outlive it.
 */
#include "app/world_hash_log.h"

#include "engine/core/time.h"
#include "engine/core/type_info.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Varnok::App {

WorldSnapshot TakeSnapshot(const Engine::Engine& engine) {
  WorldSnapshot snapshot;
  snapshot.step = Engine::Time::PhysicsStepCount();
  engine.ForEachHashed([&snapshot](const Engine::Behaviour& b, uint64_t hash) {
    const Engine::SceneObject* o = b.GetSceneObject();
    // A behaviour without a scene object is still recorded, with id 0 and an empty path.
    snapshot.objects.push_back(
        {o ? o->GetInstanceID() : 0, o ? o->GetTransform().GetPath() : std::string(), std::string(b.GetType().name), hash});
  });
  return snapshot;
}

WorldHashLog::WorldHashLog(Engine::Engine& engine, long long every, long long snapshotEvery, HashSink onHash,
                           SnapshotSink onSnapshot)
    : engine_(engine),
      every_(every),
      snapshotEvery_(snapshotEvery),
      onHash_(std::move(onHash)),
      onSnapshot_(std::move(onSnapshot)) {
  engine_.AddSystem(this);
}

WorldHashLog::~WorldHashLog() { engine_.RemoveSystem(this); }

void WorldHashLog::PhysicsStep() {
  long long step = Engine::Time::PhysicsStepCount();
  // An interval of zero or less turns the log off, and also keeps the modulo from dividing by
  // zero.
  if (every_ <= 0 || step % every_ != 0) return;
  if (onHash_) onHash_(step, engine_.WorldHash());
  // Counts hash points, not steps: with every 10 and snapshotEvery 3, counting from step 0,
  // snapshots fall on steps 30 and 60.
  if (snapshotEvery_ > 0 && onSnapshot_ && ++points_ % snapshotEvery_ == 0) onSnapshot_(step, engine_);
}

}  // namespace Varnok::App
