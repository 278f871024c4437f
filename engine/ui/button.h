#pragma once
// Button: a clickable UI element. `onClick` is the authored callback list
// (content binds it: [{"target": ..., "method": "DownloadPatch"}]); listeners
// are run-time callbacks added in code. Click() is what pointer routing
// calls on a press: the authored list first, then the listeners.
#include <functional>

#include "engine/core/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/callback_list.h"

namespace Varnok::Engine {

class Button : public Behaviour {
  VARNOK_OBJECT(Button, Behaviour)
 public:
  bool interactable = true;
  CallbackList onClick;

  Event<>& OnClick() { return onClick_; }
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners() { onClick_.Clear(); }
  size_t ListenerCount() const { return onClick_.Count(); }

  // Runs the listeners in the order they were added, when the button is
  // interactable, enabled and its object active; returns whether it did.
  bool Click();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("interactable", interactable);
    v("onClick", onClick);
  }

 private:
  Event<> onClick_;
};

}  // namespace Varnok::Engine
