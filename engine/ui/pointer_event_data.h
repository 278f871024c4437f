#pragma once
// PointerEventData: what the event system knows about one pointer (the
// mouse's buttons, or one finger) and hands to the handlers it calls.
// Positions are screen pixels, origin bottom-left.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

class BaseRaycaster;

// One thing under a pointer.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  BaseRaycaster* module = nullptr;
  float distance = 0;        // from the event camera, world units
  Vector3 worldPosition;
  Vector2 screenPosition;
  int sortingLayer = 0;      // value of the sorting layer (draw order)
  int sortingOrder = 0;
  int depth = 0;             // draw order inside a canvas: later is on top
  int index = 0;             // order the raycaster reported it in
  bool IsValid() const { return gameObject.Get() != nullptr; }
};

enum class PointerButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

class PointerEventData {
 public:
  // The mouse uses -1, -2, -3 for its left, right and middle buttons;
  // touches use their finger id.
  int64_t pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 delta;          // since the last event of this pointer
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0;    // real time of the last press
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool used = false;      // a handler took the event

  Ref<SceneObject> pointerEnter;     // the object the pointer is over
  Ref<SceneObject> pointerPress;     // the object that took the press (its handler)
  Ref<SceneObject> rawPointerPress;  // the object under the pointer at the press
  Ref<SceneObject> pointerDrag;      // the object that takes the drag
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // pointerEnter and its ancestors, innermost first.
  std::vector<Ref<SceneObject>> hovered;

  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
  bool IsHovering(const SceneObject* obj) const {
    for (const Ref<SceneObject>& h : hovered)
      if (h.Get() == obj) return true;
    return false;
  }
};

}  // namespace Varnok::Engine
