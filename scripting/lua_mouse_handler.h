#pragma once
// LuaMouseHandler: the pointer handler on clickable map objects (units,
// tower slots, the ground). It sends focus changes and pointer events as
// "OnMessage" calls to the script of the nearest Trigger at or above it,
// with the pointer's ground point (the screen position clamped into the
// camera controller's screen area, then projected onto the ground):
//   "FocusGained"/"FocusLost" [, the other handler's trigger object]
//   "BeginDrag", receiver, x, y, z, dx, dy, event
//   "Drag"/"EndDrag", receiver, x, y, z, dx, dy, seconds since the last (begin-)drag, event
//   "PointerClick"/"PointerDown"/"PointerUp", receiver, x, y, z
// The receiver is the object of the nearest script component at or above
// the handler the pointer hit. The event is the handler's PointerEventRecord:
// the same object in all its messages, holding the latest event.
//
// A trigger or camera controller that is gone is looked up again; a message
// that still has none (pointer messages need the controller) is dropped.
#include <memory>

#include "engine/core/ref.h"
#include "presentation/mouse_handler.h"

namespace Varnok {
class CameraController;
}

namespace Varnok::Lua {

class Trigger;
class PointerEventRecord;

class LuaMouseHandler : public MouseHandler {
  VARNOK_OBJECT(LuaMouseHandler, MouseHandler)
 public:
  LuaMouseHandler();
  ~LuaMouseHandler() override;

  Trigger* GetTrigger() const;
  CameraController* GetCameraController() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void Awake() override;
  void HandleFocusGained(MouseHandler* prevFocus) override;
  void HandleFocusLost(MouseHandler* nextFocus) override;
  void HandleBeginDrag(MouseHandler* receiver, const PointerEventData& eventData) override;
  void HandleDrag(MouseHandler* receiver, const PointerEventData& eventData) override;
  void HandleEndDrag(MouseHandler* receiver, const PointerEventData& eventData) override;
  void HandlePointerClick(MouseHandler* receiver, const PointerEventData& eventData) override;
  void HandlePointerDown(MouseHandler* receiver, const PointerEventData& eventData) override;
  void HandlePointerUp(MouseHandler* receiver, const PointerEventData& eventData) override;

 private:
  Trigger* FindTrigger();
  CameraController* FindCameraController();
  void SendFocus(const char* what, MouseHandler* other);
  void SendPointer(const char* what, MouseHandler* receiver, const PointerEventData& eventData);
  void SendDrag(const char* what, MouseHandler* receiver, const PointerEventData& eventData, bool withTime);

  Engine::Ref<CameraController> cameraCtrl_;
  Engine::Ref<Trigger> trigger_;
  double lastDragEventTime_ = 0;
  std::unique_ptr<PointerEventRecord> record_;
};

}  // namespace Varnok::Lua
