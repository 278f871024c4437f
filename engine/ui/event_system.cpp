/*
 * Turns each pointer's sample of a frame into calls on the handler interfaces of scene objects.
 * Update reads the input into samples, and ProcessPointer takes each one through raycast, press,
 * enter/exit, drag, release and scroll, in that order. What must last between frames, such as the
 * pressed object, the drag target and the hovered chain, sits in pointers_, one entry per pointer
 * id. Handlers can change the scene or that list in the middle of a step, so objects are held as
 * Ref and ProcessPointer looks its entry up again between steps. The selection is shared by all
 * pointers of the system.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/input/input.h"
#include "engine/ui/base_raycaster.h"
#include "engine/ui/event_handlers.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(EventSystem)

namespace {
// Presses closer together than this (real time) count as one multi-click.
constexpr float kMultiClickSeconds = 0.3f;

// In the order the systems were enabled; Current searches it from the back, so the latest one
// wins.
std::vector<Ref<EventSystem>>& Enabled() {
  static std::vector<Ref<EventSystem>> list;
  return list;
}

void Clear(Ref<SceneObject>& r) { r = nullptr; }
}  // namespace

EventSystem* EventSystem::Current() {
  auto& l = Enabled();
  for (auto it = l.rbegin(); it != l.rend(); ++it)
    if (EventSystem* e = it->Get(); e && e->IsActiveAndEnabled()) return e;
  return nullptr;
}

void EventSystem::OnEnable() { Enabled().emplace_back(this); }

void EventSystem::OnDisable() {
  auto& l = Enabled();
  // Also drops entries whose system is already gone.
  l.erase(std::remove_if(l.begin(), l.end(), [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; }),
          l.end());
  // What this system was doing ends with it; nothing stays pressed.
  for (PointerState& p : pointers_) {
    if (p.data.dragging)
      if (SceneObject* d = p.data.pointerDrag.Get())
        ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    // With no new object, everything hovered that is still there gets its exit.
    HandleEnterExit(p.data, nullptr);
  }
  pointers_.clear();
}

void EventSystem::SetSelectedGameObject(SceneObject* obj) {
  if (selectionGuard_ || obj == selected_.Get()) return;
  // Without the guard, an OnDeselect that selects something would run a whole change inside this
  // one, and the outer call would then overwrite its choice.
  selectionGuard_ = true;
  if (SceneObject* old = selected_.Get())
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  // Changed between the two calls: OnDeselect still finds the old object selected, OnSelect
  // already finds the new one.
  selected_ = obj;
  if (obj) ExecuteEvents::Execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
  selectionGuard_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
  out.clear();
  for (BaseRaycaster* r : BaseRaycaster::All())
    if (r->IsActiveAndEnabled()) r->Raycast(eventData, out);
  // Keeps the order in which the raycasters reported their hits, which the sort would otherwise
  // lose.
  for (size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
  std::sort(out.begin(), out.end(), RaycastResultBefore);
}

bool EventSystem::IsPointerOverGameObject(int64_t pointerId) const {
  const PointerEventData* d = GetPointerData(pointerId);
  return d && d->pointerEnter.Get() != nullptr;
}

const PointerEventData* EventSystem::GetPointerData(int64_t pointerId) const {
  for (const PointerState& p : pointers_)
    if (p.data.pointerId == pointerId) return &p.data;
  return nullptr;
}

EventSystem::PointerState& EventSystem::State(int64_t pointerId) {
  for (PointerState& p : pointers_)
    if (p.data.pointerId == pointerId) return p;
  // Adding an entry may move the others, so pointers and references into pointers_ taken before
  // this call no longer hold.
  PointerState& p = pointers_.emplace_back();
  p.data.pointerId = pointerId;
  return p;
}

void EventSystem::Update() {
  // Input goes first, so a press that changes the selection decides who gets this frame's update
  // call.
  if (readInput) ReadInput();
  if (SceneObject* sel = selected_.Get())
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [](IUpdateSelectedHandler& h) { h.OnUpdateSelected(); });
}

void EventSystem::ProcessPointer(const PointerSample& sample) {
  const Ref<EventSystem> alive(this);
  const int64_t id = sample.pointerId;
  // A handler may disable this system, or add pointers (the list moves):
  // the state is looked up again after every step that calls handlers.
  auto state = [&]() -> PointerState* { return alive && IsActiveAndEnabled() ? &State(id) : nullptr; };
  PointerState* s = state();
  if (!s) return;
  PointerEventData& data = s->data;
  data.button = sample.button;
  // Must come before the position is overwritten. In the frame of a press the delta is zero, so
  // the jump to the press point is not taken for movement; otherwise going from (100, 50) to (104,
  // 47) gives (4, -3).
  data.delta = sample.pressed && !s->held ? Vector2() : sample.position - data.position;
  data.position = sample.position;
  data.scrollDelta = sample.scrollDelta;
  data.used = false;

  RaycastAll(data, results_);
  data.pointerCurrentRaycast = results_.empty() ? RaycastResult{} : results_.front();
  // Held as a Ref because a handler called below may destroy the object; the later steps then get
  // null.
  const Ref<SceneObject> over(data.pointerCurrentRaycast.gameObject);
  // Only the mouse's left button and fingers track what they are over.
  const bool tracksHover = sample.touch || sample.button == PointerButton::Left;
  // A finger lifted in the frame it touched down presses and releases at once.
  const bool pressed = sample.pressed || (sample.released && !s->held);

  if (pressed) {
    s->held = true;
    ProcessPress(s->data, over.Get());
  }
  if (!(s = state())) return;
  // A finger being lifted is left out, since its hover is cleared after the release below.
  if (tracksHover && !(sample.touch && sample.released)) HandleEnterExit(s->data, over.Get());
  if (!(s = state())) return;
  if (s->held) ProcessDrag(*s);
  if (!(s = state())) return;
  // A release whose press this system did not see is ignored.
  if (sample.released && s->held) {
    s->held = false;
    ProcessRelease(s->data, over.Get());
    if (!(s = state())) return;
    if (sample.touch) HandleEnterExit(s->data, nullptr);
  }
  if (!(s = state())) return;
  if (sample.scrollDelta.SqrMagnitude() > 0.0f)
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over.Get(), [&](IScrollHandler& h) { h.OnScroll(s->data); });
  // A lifted finger's entry is removed, so a later touch with the same id starts from a fresh
  // state. The entries of mouse buttons stay.
  if (sample.touch && sample.released && (s = state()))
    pointers_.erase(pointers_.begin() + (s - pointers_.data()));
}

// All samples are collected before the first is processed, so the handlers run only once the whole
// frame's input has been read.
void EventSystem::ReadInput() {
  samples_.clear();
  for (const Touch& t : Input::GetTouches()) {
    PointerSample p;
    p.pointerId = t.fingerId;
    p.position = t.position;
    p.touch = true;
    p.pressed = t.phase == TouchPhase::Began;
    p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    samples_.push_back(p);
  }
  const Vector2 mouse = Input::GetMousePosition();
  // Until the mouse is first seen (headless runs never see one) there is
  // nothing to route, and no raycast is paid for.
  mouseSeen_ = mouseSeen_ || Input::GetMousePositionDelta().SqrMagnitude() > 0 || Input::GetMouseScrollDelta().SqrMagnitude() > 0;
  for (int b = 0; b < 3 && !mouseSeen_; ++b)
    mouseSeen_ = Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b) || Input::GetMouseButton(b);
  for (int b = 0; b < 3 && mouseSeen_; ++b) {
    PointerSample p;
    // Buttons 0, 1 and 2 become the ids -1, -2 and -3; -1 is also the default id of
    // IsPointerOverGameObject.
    p.pointerId = -1 - b;
    p.button = static_cast<PointerButton>(b);
    p.position = mouse;
    p.pressed = Input::GetMouseButtonDown(b);
    p.released = Input::GetMouseButtonUp(b);
    // The wheel scrolls what is under the pointer once, with the left button's data.
    if (b == 0) p.scrollDelta = Input::GetMouseScrollDelta();
    // The other buttons only matter while they are in use.
    const PointerEventData* known = GetPointerData(p.pointerId);
    // A button that is up is still passed on while a pressed object is recorded for it; the
    // release clears that record and the button goes quiet.
    if (b > 0 && !p.pressed && !p.released && !Input::GetMouseButton(b) && !(known && known->pointerPress.Get()))
      continue;
    samples_.push_back(p);
  }
  for (const PointerSample& p : samples_) {
    // A handler of an earlier sample may have disabled this system; the remaining samples are then
    // dropped.
    if (!IsActiveAndEnabled()) return;
    ProcessPointer(p);
  }
}

void EventSystem::ProcessPress(PointerEventData& data, SceneObject* over) {
  data.eligibleForClick = true;
  data.delta = Vector2();
  data.dragging = false;
  // Reset before OnInitializePotentialDrag is called below, which gets the data as writable: a
  // handler can turn the threshold off there for this press alone.
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  // Done before pointer-down, so that a handler selecting its own object in OnPointerDown does not
  // have that undone.
  DeselectIfSelectionChanged(over);
  // The enter/exit step of ProcessPointer comes after the press, so without this a finger's target
  // would get pointer-down before its enter.
  if (data.pointerEnter.Get() != over) HandleEnterExit(data, over);

  SceneObject* pressed =
      ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // An object that only handles clicks still has to be recorded as pressed, or ProcessRelease
  // would have nothing to match the click with.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  const float now = static_cast<float>(Time::RealtimeSinceStartup());
  if (pressed && pressed == data.pointerPress.Get() && now - data.clickTime < kMultiClickSeconds) {
    ++data.clickCount;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = over;
  // Looked up apart from the pressed object, so the two may differ: a press can go to an item
  // while the drag goes to a container above it.
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (SceneObject* drag = data.pointerDrag.Get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// Runs in each frame the pointer is held, and does nothing until it moves.
void EventSystem::ProcessDrag(PointerState& state) {
  PointerEventData& data = state.data;
  SceneObject* drag = data.pointerDrag.Get();
  if (!drag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    Vector2 moved = data.position - data.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squares to spare a root. With a threshold of 10, a move of (6, 7) gives 85 < 100
    // and waits; (6, 8) gives 100 and starts the drag.
    if (data.useDragThreshold && moved.SqrMagnitude() < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
    // A drag is not a click; a press that went to another object than the
    // drag ends there.
    data.eligibleForClick = false;
    if (SceneObject* press = data.pointerPress.Get(); press && press != data.pointerDrag.Get()) {
      ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      Clear(data.pointerPress);
      Clear(data.rawPointerPress);
    }
  }
  // Fetched again because the begin-drag or pointer-up handlers may have destroyed the object. The
  // first OnDrag follows in the same frame as OnBeginDrag.
  if (SceneObject* d = data.pointerDrag.Get())
    ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData& data, SceneObject* over) {
  if (SceneObject* press = data.pointerPress.Get())
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // Read again after OnPointerUp, which may have destroyed the object; a null press gives no
  // click.
  SceneObject* press = data.pointerPress.Get();
  // Compares handlers, not the objects hit: pressing a button's label and releasing on its
  // background resolves to the same button and clicks.
  if (press && press == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  } else if (data.dragging && data.pointerDrag.Get()) {
    // The drop comes before end-drag and before the data is cleared, so its handler can still read
    // pointerDrag to see what was dropped.
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
  }
  data.eligibleForClick = false;
  Clear(data.pointerPress);
  Clear(data.rawPointerPress);
  if (data.dragging)
    if (SceneObject* d = data.pointerDrag.Get())
      ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  Clear(data.pointerDrag);
}

// For siblings A and B under a panel, moving from A to B sends exit to A and enter to B; the panel
// is an ancestor of both and hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& data, SceneObject* newEnter) {
  SceneObject* old = data.pointerEnter.Get();
  // No old and no new object can still leave work: if the hovered object was destroyed, its
  // ancestors remain in `hovered` and are owed an exit.
  if (old == newEnter && (newEnter || data.hovered.empty())) return;
  // Exits from the old object up to (not including) the first ancestor the
  // two share; enters from the new object up to it.
  auto shares = [](SceneObject* o, SceneObject* other) {
    for (SceneObject* t = other; t; t = t->Parent())
      if (t == o) return true;
    return false;
  };
  for (SceneObject* t = old; t && !shares(t, newEnter); t = t->Parent())
    ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  // Reaches objects that the walk up from `old` misses, such as the ancestors of a destroyed
  // object or a parent it has since been moved away from.
  for (const Ref<SceneObject>& h : data.hovered)
    if (SceneObject* o = h.Get(); o && o != old && !shares(o, newEnter) && !shares(o, old))
      ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
  // Exit handlers above still see the old object in pointerEnter; enter handlers below see the new
  // one.
  data.pointerEnter = newEnter;
  data.hovered.clear();
  for (SceneObject* t = newEnter; t; t = t->Parent()) data.hovered.emplace_back(t);
  for (SceneObject* t = newEnter; t && !shares(t, old); t = t->Parent())
    ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::DeselectIfSelectionChanged(SceneObject* over) {
  SceneObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  // Only clears: selecting the pressed object is left to its own handlers. A press on empty space
  // finds no handler and clears the selection too.
  if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);
}

}  // namespace Varnok::Engine
