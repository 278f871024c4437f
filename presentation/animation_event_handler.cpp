/*
 * Awake indexes the listed events by name, and while the component is enabled each clip event of
 * the animator is looked up there and raised.
 */
#include "presentation/animation_event_handler.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Visuals {

VARNOK_DEFINE_TYPE(AnimationEventHandler)

void AnimationEventHandler::Awake() {
  eventMap_.clear();
  // The map points into `events`, so adding or removing entries after Awake leaves dangling
  // pointers until the map is rebuilt.
  for (NamedEvent& e : events)
    if (!eventMap_.emplace(e.name, &e).second)
      Engine::Log::Error(fmt::format("AnimationEventHandler: event '{}' is listed twice; the first one is used", e.name),
                         GetSceneObject());
}

void AnimationEventHandler::OnEnable() {
  if (Engine::Animator* a = GetComponent<Engine::Animator>()) {
    a->ClipEventNotice.Add(this, &AnimationEventHandler::HandleAnimationEvent);
    animator_ = a;
  }
}

void AnimationEventHandler::OnDisable() {
  // Uses the animator remembered by OnEnable, so removal reaches the one that was subscribed to.
  if (Engine::Animator* a = animator_.Get()) a->ClipEventNotice.Remove(this, &AnimationEventHandler::HandleAnimationEvent);
  animator_ = nullptr;
}

AnimationEventHandler::NamedEvent* AnimationEventHandler::FindEvent(const std::string& name) {
  auto it = eventMap_.find(name);
  return it == eventMap_.end() ? nullptr : it->second;
}

void AnimationEventHandler::HandleAnimationEvent(const std::string& eventName) {
  auto it = eventMap_.find(eventName);
  if (it != eventMap_.end()) it->second->handler.Raise();
}

}  // namespace Varnok::Visuals
