#pragma once
// The event system's handler interfaces. A component takes an event by
// implementing the interface; the event system finds the handler on the
// object under the pointer or its nearest ancestor that has one
// (ExecuteEvents), and calls every enabled component of that object that
// implements it.
#include "engine/ui/pointer_event_data.h"

namespace Varnok::Engine {

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(const PointerEventData& eventData) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& eventData) = 0;
};
// Selection: the event system's selected object changes.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
// Called every frame on the selected object (keyboard input of text fields).
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected() = 0;
};

namespace ExecuteEvents {

// Whether an enabled component of obj implements I.
template <class I>
bool CanHandle(const SceneObject* obj) {
  if (!obj || !obj->IsActiveInHierarchy()) return false;
  for (Component* c : obj->Components()) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b && b->IsActiveAndEnabled() && dynamic_cast<I*>(c)) return true;
  }
  return false;
}

// obj or its nearest ancestor that can handle I; null when none.
template <class I>
SceneObject* GetEventHandler(SceneObject* obj) {
  for (SceneObject* o = obj; o; o = o->Parent())
    if (CanHandle<I>(o)) return o;
  return nullptr;
}

// Calls f on every enabled component of obj implementing I, in component
// order; returns whether any was called. A handler may disable the others
// or destroy the object: each is checked just before its call.
template <class I, class F>
bool Execute(SceneObject* obj, F&& f) {
  if (!obj) return false;
  const Ref<SceneObject> alive(obj);
  bool any = false;
  const auto& list = obj->Components();
  for (size_t i = 0; alive && i < list.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(list[i]);
    I* h = dynamic_cast<I*>(list[i]);
    if (!b || !h || !b->IsActiveAndEnabled()) continue;
    f(*h);
    any = true;
  }
  return any;
}

// Execute on the handler found from obj upward; returns that object or null.
template <class I, class F>
SceneObject* ExecuteHierarchy(SceneObject* obj, F&& f) {
  SceneObject* target = GetEventHandler<I>(obj);
  if (target) Execute<I>(target, std::forward<F>(f));
  return target;
}

}  // namespace ExecuteEvents

}  // namespace Varnok::Engine
