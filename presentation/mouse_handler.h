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

namespace Varnok {

// What the event system reports with a pointer event.
struct PointerEventData {
  Engine::Vector2 position;  // screen position
  Engine::Vector2 delta;     // since the last event
  std::vector<Engine::Ref<Engine::SceneObject>> hovered;
};

class MouseHandler : public Engine::Behaviour {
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
  void OnBeginDrag(const PointerEventData& eventData);
  void OnDrag(const PointerEventData& eventData);
  void OnEndDrag(const PointerEventData& eventData);
  void OnPointerClick(const PointerEventData& eventData);
  void OnPointerDown(const PointerEventData& eventData);
  void OnPointerUp(const PointerEventData& eventData);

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
