#pragma once
// AnimationEventHandler: routes the clip events of the animator on its
// object to named callback lists; names it does not list are ignored.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Visuals {

class AnimationEventHandler : public Engine::Behaviour {
  VARNOK_OBJECT(AnimationEventHandler, Engine::Behaviour)
 public:
  struct NamedEvent {
    std::string name;
    Engine::Event<> handler;

    NamedEvent() = default;
    // Copies carry the name, never the subscribers.
    NamedEvent(const NamedEvent& o) : name(o.name) {}
    NamedEvent& operator=(const NamedEvent& o) {
      name = o.name;
      return *this;
    }
    template <class V>
    void Fields(V& v) {
      v("name", name);
    }
  };

  std::vector<NamedEvent> events;

  void HandleAnimationEvent(const std::string& eventName);
  // The callback list of a named event (null when not listed).
  NamedEvent* FindEvent(const std::string& name);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("events", events);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::map<std::string, NamedEvent*, std::less<>> eventMap_;
  Engine::Ref<Engine::Animator> animator_;
};

}  // namespace Varnok::Visuals
