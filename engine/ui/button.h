#pragma once
// Button: a control that acts when clicked. Its authored click list
// (onClick in content: target, method and argument entries) runs first,
// then the run-time listeners, in the order they were added.
#include <functional>

#include "engine/core/event.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/selectable.h"

namespace Varnok::Engine {

class Button : public Selectable, public IPointerClickHandler {
  VARNOK_OBJECT(Button, Selectable)
 public:
  CallbackList onClick;

  Event<>& OnClick() { return onClick_; }
  void AddListener(std::function<void()> listener);
  void RemoveAllListeners() { onClick_.Clear(); }
  size_t ListenerCount() const { return onClick_.Count(); }

  // Runs the click list and the listeners when the button is interactable,
  // enabled and its object active; returns whether it did.
  bool Click();
  void OnPointerClick(const PointerEventData& eventData) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("onClick", onClick);
  }
  template <class M>
  static void Methods(M& m) {
    m("Click", &Button::Click);
  }

 private:
  Event<> onClick_;
};

}  // namespace Varnok::Engine
