/*
 * Folds pointer and selection flags into one state and tints a graphic with that state's colour.
 * The handlers change a flag and call UpdateTint, which reads them all again through GetState. A
 * press only asks the event system for the selection; selected_ itself is set in OnSelect.
 */
#include "engine/ui/selectable.h"

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Selectable)

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  // Gives up the selection only when this object holds it, so another control keeps its own.
  if (EventSystem* es = EventSystem::Current(); es && es->GetCurrentSelectedGameObject() == GetSceneObject())
    es->SetSelectedGameObject(nullptr);
  selected_ = false;
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::Interactable(GetSceneObject()); }

void Selectable::SetInteractable(bool on) {
  interactable = on;
  // Drops a press under way, so the control does not look pressed if it is enabled again before
  // the release.
  if (!on) pointerDown_ = false;
  UpdateTint();
}

SelectionState Selectable::GetState() const {
  // The first match wins: a selected control still shows a press, but hides the highlight of a
  // pointer over it.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  Color base;
  switch (GetState()) {
    case SelectionState::Normal: base = colors.normalColor; break;
    case SelectionState::Highlighted: base = colors.highlightedColor; break;
    case SelectionState::Pressed: base = colors.pressedColor; break;
    case SelectionState::Selected: base = colors.selectedColor; break;
    case SelectionState::Disabled: base = colors.disabledColor; break;
  }
  const float m = colors.colorMultiplier;
  // The multiplier leaves alpha alone: an alpha of 0.5 stays 0.5 with a multiplier of 2.
  g->SetTint({base.r * m, base.g * m, base.b * m, base.a});
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(GetSceneObject());
}

bool Selectable::TakesPress(const PointerEventData& e) const {
  return e.button == PointerButton::Left && IsInteractable();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  pointerInside_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  pointerInside_ = false;
  UpdateTint();
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (!TakesPress(e)) return;
  Select();
  pointerDown_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  // Interactability is not asked for here, so a control locked during a press still lets go.
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  UpdateTint();
}

void Selectable::OnSelect() {
  selected_ = true;
  UpdateTint();
}

void Selectable::OnDeselect() {
  selected_ = false;
  UpdateTint();
}

}  // namespace Varnok::Engine
