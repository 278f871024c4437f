/*
 * Maps the three pointer calls one to one onto callback lists. The event data is dropped, so the
 * callbacks learn neither position nor button. Unlike a MouseHandler it ignores the focus: it
 * reacts to events on its own object whichever handler is focused.
 */
#pragma once
// MouseTrigger: turns clicks, presses and releases on its object into the
// authored callback lists of the scene.
#include "engine/scene/behaviour.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/event_handlers.h"

namespace Varnok {

class MouseTrigger : public Engine::Behaviour,
                     public Engine::IPointerClickHandler,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler {
  VARNOK_OBJECT(MouseTrigger, Engine::Behaviour)
 public:
  Engine::CallbackList pointerClickEvent;
  Engine::CallbackList pointerDownEvent;
  Engine::CallbackList pointerUpEvent;

  void OnPointerClick(const Engine::PointerEventData&) override { pointerClickEvent.Invoke(); }
  void OnPointerDown(const Engine::PointerEventData&) override { pointerDownEvent.Invoke(); }
  void OnPointerUp(const Engine::PointerEventData&) override { pointerUpEvent.Invoke(); }

  template <class V>
  void Fields(V& v) {
    // The base class's fields come first; a list left out here would never reach the visitor.
    Super::Fields(v);
    v("pointerClickEvent", pointerClickEvent);
    v("pointerDownEvent", pointerDownEvent);
    v("pointerUpEvent", pointerUpEvent);
  }
};

}  // namespace Varnok
