/*
 * Passes a behaviour's enabled state and its tasks on to the engine, which does the running. Tasks
 * are started with the behaviour as their owner, so StopAllTasks can stop them together while
 * StopTask ends one by its handle.
 */
#include "engine/scene/component.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(Component)
VARNOK_DEFINE_TYPE(Behaviour)

Transform& Component::GetTransform() const { return sceneObject_->GetTransform(); }

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an engine or an owning object only the flag is stored; SceneObject::Attach syncs the
  // behaviour once it gets an object.
  if (Engine* e = Engine::TryCurrent(); e && GetSceneObject()) e->SyncBehaviour(this, enabled);
}

TaskHandle Behaviour::StartTask(Task task) {
  // Tasks stop with their object's deactivation or destruction, so one
  // started after that would never be stopped.
  SceneObject* o = GetSceneObject();
  if (!o || !o->IsActiveInHierarchy() || o->IsDestroying() || destroyed_) {
    Log::Error(fmt::format("{}: cannot start a task while its object '{}' is inactive or destroyed", GetType().name,
                           o ? o->GetName() : std::string()),
               o);
    return {};
  }
  return Engine::Current().Tasks().Start(this, std::move(task));
}
void Behaviour::StopTask(TaskHandle handle) { Engine::Current().Tasks().Stop(handle); }
void Behaviour::StopAllTasks() { Engine::Current().Tasks().StopAll(this); }

}  // namespace Varnok::Engine
