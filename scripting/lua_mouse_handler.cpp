/*
 * Turns focus and pointer callbacks into messages for the script of a trigger. Each callback goes
 * through one of three senders, for focus, plain pointer events and drags, which look up the
 * trigger (and, for pointer input, the camera controller), build the argument array and call
 * OnMessage. The lookups are cached in refs. Drags also share a timestamp and an event record,
 * both kept between calls.
 */
#include "scripting/lua_mouse_handler.h"

#include <array>

#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "presentation/camera_controller.h"
#include "scripting/lua_behaviour.h"
#include "scripting/pointer_event_record.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

VARNOK_DEFINE_TYPE_NAMED(LuaMouseHandler, "Varnok.Lua.LuaMouseHandler")

LuaMouseHandler::LuaMouseHandler() = default;
// Defined here because the header only forward-declares PointerEventRecord, and unique_ptr needs
// the complete type to delete it.
LuaMouseHandler::~LuaMouseHandler() = default;

namespace {
// The object of the nearest script component at or above the handler.
const Engine::Object* ScriptObjectOf(const MouseHandler* handler) {
  if (!handler) return nullptr;
  const LuaBehaviour* script = handler->GetComponentInParent<LuaBehaviour>(true);
  return script ? script->GetSceneObject() : nullptr;
}

// The Ref is made even from null, so an absent object still takes its place and later arguments do
// not shift.
LuaValue Value(const Engine::Object* o) { return Engine::Ref<Engine::Object>(const_cast<Engine::Object*>(o)); }
LuaValue Value(float f) { return static_cast<double>(f); }
}  // namespace

// Fills both refs early, since the public getters return what is cached and never search.
void LuaMouseHandler::Awake() {
  FindCameraController();
  FindTrigger();
}

Trigger* LuaMouseHandler::GetTrigger() const { return trigger_.Get(); }
CameraController* LuaMouseHandler::GetCameraController() const { return cameraCtrl_.Get(); }

Trigger* LuaMouseHandler::FindTrigger() {
  // A search that finds nothing leaves the ref empty, so the next call searches again.
  if (!trigger_) trigger_ = GetComponentInParent<Trigger>(true);
  return trigger_.Get();
}

CameraController* LuaMouseHandler::FindCameraController() {
  if (!cameraCtrl_) cameraCtrl_ = CameraController::Main();
  return cameraCtrl_.Get();
}

void LuaMouseHandler::SendFocus(const char* what, MouseHandler* other) {
  Trigger* trigger = FindTrigger();
  if (!trigger) return;
  // The cast gives null both for no other handler and for one of another type; the message then
  // has one argument. A LuaMouseHandler without a trigger gives two, the second holding null.
  auto* otherHandler = dynamic_cast<LuaMouseHandler*>(other);
  Trigger* otherTrigger = otherHandler ? otherHandler->FindTrigger() : nullptr;
  if (otherHandler) {
    const std::array<LuaValue, 2> args{std::string(what), Value(otherTrigger ? otherTrigger->GetSceneObject() : nullptr)};
    trigger->OnMessage(args);
  } else {
    const std::array<LuaValue, 1> args{std::string(what)};
    trigger->OnMessage(args);
  }
}

void LuaMouseHandler::HandleFocusGained(MouseHandler* prevFocus) { SendFocus("FocusGained", prevFocus); }
void LuaMouseHandler::HandleFocusLost(MouseHandler* nextFocus) { SendFocus("FocusLost", nextFocus); }

void LuaMouseHandler::SendPointer(const char* what, MouseHandler* receiver, const PointerEventData& eventData) {
  Trigger* trigger = FindTrigger();
  CameraController* camera = FindCameraController();
  if (!trigger || !camera) return;
  // Only the local copy is clamped, and only its x and y go into the projection.
  const Engine::Vector3 clamped = camera->ClampPosInScreenArea(eventData.position);
  const Engine::Vector3 p = camera->ProjectScreenPosition({clamped.x, clamped.y});
  const std::array<LuaValue, 5> args{std::string(what), Value(ScriptObjectOf(receiver)), Value(p.x), Value(p.y),
                                     Value(p.z)};
  trigger->OnMessage(args);
}

void LuaMouseHandler::SendDrag(const char* what, MouseHandler* receiver, const PointerEventData& eventData,
                               bool withTime) {
  Trigger* trigger = FindTrigger();
  CameraController* camera = FindCameraController();
  if (!trigger || !camera) return;
  const Engine::Vector3 clamped = camera->ClampPosInScreenArea(eventData.position);
  const Engine::Vector3 p = camera->ProjectScreenPosition({clamped.x, clamped.y});
  // One record for all of this handler's messages: a drag sends one every
  // frame, and a copy into the kept record reuses its storage.
  if (!record_) record_ = std::make_unique<PointerEventRecord>();
  // Must be filled before OnMessage, which hands the record to the script. It takes the event as
  // received, so its position is the unclamped one, unlike the point behind x, y and z. A script
  // that needs older values has to copy them out, as the next drag message overwrites them.
  record_->data = eventData;
  const Engine::Object* record = record_.get();
  const double now = Engine::Time::RealtimeSinceStartup();
  if (withTime) {
    // Subtracted as doubles and only then narrowed: after 100000 seconds of running, neighbouring
    // floats are about 0.008 seconds apart, too coarse for frame times.
    const float elapsed = static_cast<float>(now - lastDragEventTime_);
    const std::array<LuaValue, 9> args{std::string(what), Value(ScriptObjectOf(receiver)), Value(p.x), Value(p.y),
                                       Value(p.z), Value(eventData.delta.x), Value(eventData.delta.y), Value(elapsed),
                                       Value(record)};
    trigger->OnMessage(args);
  } else {
    const std::array<LuaValue, 8> args{std::string(what), Value(ScriptObjectOf(receiver)), Value(p.x), Value(p.y),
                                       Value(p.z), Value(eventData.delta.x), Value(eventData.delta.y), Value(record)};
    trigger->OnMessage(args);
  }
}

void LuaMouseHandler::HandleBeginDrag(MouseHandler* receiver, const PointerEventData& eventData) {
  // Gives the first Drag its starting time, even if the BeginDrag message is dropped.
  lastDragEventTime_ = Engine::Time::RealtimeSinceStartup();
  SendDrag("BeginDrag", receiver, eventData, false);
}

void LuaMouseHandler::HandleDrag(MouseHandler* receiver, const PointerEventData& eventData) {
  // Read before sending, so time spent in the script counts towards the next interval. The field
  // is updated only after SendDrag, which still needs the previous time. With a begin at 10.00 and
  // drags at 10.02 and 10.05, the scripts get about 0.02 and then 0.03.
  const double now = Engine::Time::RealtimeSinceStartup();
  SendDrag("Drag", receiver, eventData, true);
  lastDragEventTime_ = now;
}

void LuaMouseHandler::HandleEndDrag(MouseHandler* receiver, const PointerEventData& eventData) {
  // Leaves the timestamp alone, since the next BeginDrag sets it again.
  SendDrag("EndDrag", receiver, eventData, true);
}

// Click, down and up messages touch neither the event record nor the drag time.
void LuaMouseHandler::HandlePointerClick(MouseHandler* receiver, const PointerEventData& eventData) {
  SendPointer("PointerClick", receiver, eventData);
}
void LuaMouseHandler::HandlePointerDown(MouseHandler* receiver, const PointerEventData& eventData) {
  SendPointer("PointerDown", receiver, eventData);
}
void LuaMouseHandler::HandlePointerUp(MouseHandler* receiver, const PointerEventData& eventData) {
  SendPointer("PointerUp", receiver, eventData);
}

}  // namespace Varnok::Lua
