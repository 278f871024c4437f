#pragma once
// EventSystem: routes pointer input to the topmost thing under each pointer
// and keeps the selected object. One lives on the scene's "EventSystem"
// object; the current one is the last enabled that is still enabled.
//
// Per pointer and frame (the mouse's left, right and middle buttons, and
// each finger):
//   press    pointer-down on the handler at or above the object under it
//            (else the press goes to the click handler there), a potential
//            drag is initialised on the drag handler, and the selection is
//            cleared unless the pressed object takes selection;
//   move     enter/exit as the object under it changes; once the pointer
//            has moved pixelDragThreshold pixels from the press, begin-drag
//            and then drag (every move) go to the drag handler, and the
//            press no longer counts as a click;
//   release  pointer-up on the pressed handler; pointer-click when the
//            pointer is still over it and no drag began; drop and end-drag
//            when a drag ran.
//   scroll   the scroll handler under the pointer.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer_event_data.h"

namespace Varnok::Engine {

// One pointer's state for one frame, as the input module reads it.
struct PointerSample {
  int64_t pointerId = -1;
  PointerButton button = PointerButton::Left;
  Vector2 position;
  Vector2 scrollDelta;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  bool touch = false;     // a finger: it leaves when it is lifted
};

class EventSystem final : public Behaviour {
  VARNOK_OBJECT(EventSystem, Behaviour)
 public:
  int pixelDragThreshold = 10;
  // Reads the mouse's buttons and touches from Input every frame; off, only
  // ProcessPointer feeds it.
  bool readInput = true;

  static EventSystem* Current();

  SceneObject* GetCurrentSelectedGameObject() const { return selected_.Get(); }
  // Deselects the old object and selects the new one; a request made while
  // a selection change is running is ignored.
  void SetSelectedGameObject(SceneObject* obj);

  // What lies under the screen position, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out);
  // Whether the pointer is over an object (the last frame's raycast).
  bool IsPointerOverGameObject(int64_t pointerId = -1) const;

  // One pointer's frame: raycast, then press, drag and release handling.
  void ProcessPointer(const PointerSample& sample);
  // The pointer's state (null for a pointer never seen).
  const PointerEventData* GetPointerData(int64_t pointerId) const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("pixelDragThreshold", pixelDragThreshold);
    v("readInput", readInput);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct PointerState {
    PointerEventData data;
    bool held = false;
  };
  PointerState& State(int64_t pointerId);
  void ProcessPress(PointerEventData& data, SceneObject* over);
  void ProcessRelease(PointerEventData& data, SceneObject* over);
  void ProcessDrag(PointerState& state);
  void HandleEnterExit(PointerEventData& data, SceneObject* newEnter);
  void DeselectIfSelectionChanged(SceneObject* over);
  void ReadInput();

  std::vector<PointerState> pointers_;
  std::vector<RaycastResult> results_;
  std::vector<PointerSample> samples_;
  Ref<SceneObject> selected_;
  bool selectionGuard_ = false;
  bool mouseSeen_ = false;
};

}  // namespace Varnok::Engine
