/*
 * Routes pointer events through Target, so the focused handler gets them in place of the one that
 * was hit. The dragging flag lives on that target, and drag and end events pass only while it is
 * set; a focus change in mid-drag therefore silences the rest of that drag.
 */
#include "presentation/mouse_handler.h"

#include "engine/core/type_impl.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(MouseHandler, "Varnok.MouseHandler")

Engine::Event<>& MouseHandler::FocusChangedEvent() {
  static Engine::Event<> event;
  return event;
}

void MouseHandler::SetFocus(MouseHandler* handler) {
  MouseHandler* previous = focus_.Get();
  if (handler == previous) return;
  if (previous) {
    // The old handler is told while it is still the focus and its dragging flag is still set, so
    // it can tell that a drag is being cut off.
    previous->HandleFocusLost(handler);
    previous->dragging_ = false;
  }
  focus_ = handler;
  if (handler) {
    handler->HandleFocusGained(previous);
    handler->dragging_ = false;
  }
  FocusChangedEvent().Raise();
}

void MouseHandler::OnPointerClick(const PointerEventData& eventData) { Target().HandlePointerClick(this, eventData); }
void MouseHandler::OnPointerDown(const PointerEventData& eventData) { Target().HandlePointerDown(this, eventData); }
void MouseHandler::OnPointerUp(const PointerEventData& eventData) { Target().HandlePointerUp(this, eventData); }

void MouseHandler::OnBeginDrag(const PointerEventData& eventData) {
  MouseHandler& t = Target();
  t.dragging_ = true;
  t.HandleBeginDrag(this, eventData);
}

void MouseHandler::OnDrag(const PointerEventData& eventData) {
  MouseHandler& t = Target();
  if (t.dragging_) t.HandleDrag(this, eventData);
}

void MouseHandler::OnEndDrag(const PointerEventData& eventData) {
  MouseHandler& t = Target();
  if (!t.dragging_) return;
  t.dragging_ = false;
  t.HandleEndDrag(this, eventData);
}

}  // namespace Varnok
