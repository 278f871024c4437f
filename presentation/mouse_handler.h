#pragma once
// MouseHandler: the base of every component that takes pointer input. It
// adds one process-wide focus (the selected unit, tower or slot) and routes
// every pointer event to the focused handler while there is one; the handler
// the pointer actually hit is passed along as `receiver`.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_handlers.h"

namespace Varnok {

// What the event system reports with a pointer event: screen position,
// delta since the last event, hovered objects and the rest.
using PointerEventData = Engine::PointerEventData;

class MouseHandler : public Engine::Behaviour,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler,
                     public Engine::IPointerClickHandler,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler {
  VARNOK_OBJECT(MouseHandler, Engine::Behaviour)
 public:
  // The focused handler, or null (a destroyed one reads as null). Setting a
  // new focus tells the old one it lost it and the new one it gained it,
  // clears both dragging flags, then raises FocusChangedEvent; setting the
  // current focus again does nothing.
  static MouseHandler* GetFocus() { return focus_.Get(); }
  static void SetFocus(MouseHandler* handler);
  // Process-wide: it outlives scene changes, as the focus does.
  static Engine::Event<>& FocusChangedEvent();

  bool IsDragging() const { return dragging_; }

  // Entry points of the event system.
  void OnBeginDrag(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnEndDrag(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  virtual void HandleFocusGained(MouseHandler* prevFocus) {}
  virtual void HandleFocusLost(MouseHandler* nextFocus) {}
  virtual void HandleBeginDrag(MouseHandler* receiver, const PointerEventData& eventData) {}
  virtual void HandleDrag(MouseHandler* receiver, const PointerEventData& eventData) {}
  virtual void HandleEndDrag(MouseHandler* receiver, const PointerEventData& eventData) {}
  virtual void HandlePointerClick(MouseHandler* receiver, const PointerEventData& eventData) {}
  virtual void HandlePointerDown(MouseHandler* receiver, const PointerEventData& eventData) {}
  virtual void HandlePointerUp(MouseHandler* receiver, const PointerEventData& eventData) {}

 private:
  // The handler an event goes to: the focus when there is one, else this.
  MouseHandler& Target() {
    MouseHandler* f = GetFocus();
    return f ? *f : *this;
  }

  bool dragging_ = false;
  static inline Engine::Ref<MouseHandler> focus_;
};

}  // namespace Varnok
