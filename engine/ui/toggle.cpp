/*
 * Keeps a toggle's state, its graphic and its group in step. Clicks and both setters end in Set,
 * which applies the group's rule, stores the state, lets the group turn the others off and then
 * runs the listeners. A group acts only on registered toggles: OnEnable registers, OnDisable
 * unregisters.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Toggle)
VARNOK_DEFINE_TYPE(ToggleGroup)

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group.Get()) {
    g->Register(this);
    // Toggles authored as on settle here: with A and B both on, B enabling after A turns A off.
    if (isOn) g->NotifyToggleOn(this);
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group.Get()) g->Unregister(this);
  Selectable::OnDisable();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn == on) return;
  ToggleGroup* g = group.Get();
  // The last one on in a group that must keep one stays on.
  if (!on && g && IsActiveAndEnabled() && !g->allowSwitchOff && g->GetFirstActiveToggle() == this) return;
  isOn = on;
  if (on && g && IsActiveAndEnabled()) g->NotifyToggleOn(this);
  ShowGraphic();
  if (!notify) return;
  // A listener may destroy this toggle; the reference is null then, and valueChanged_ is not
  // touched.
  const Ref<Toggle> alive(this);
  onValueChanged.Invoke(on);
  if (alive) valueChanged_.Raise(on);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable() || !IsActiveAndEnabled()) return;
  SetIsOn(!isOn);
}

void ToggleGroup::Register(Toggle* t) {
  for (const Ref<Toggle>& r : toggles_)
    if (r.Get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also drops references to toggles that no longer exist.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.Get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t) {
  for (const Ref<Toggle>& r : toggles_)
    if (Toggle* other = r.Get(); other && other != t && other->isOn) {
      // Off through SetIsOn (its listeners hear it), without the keep-one rule.
      bool keep = allowSwitchOff;
      // When B turns on while A is on, A may still be the first active toggle, and Set would
      // refuse to turn it off.
      allowSwitchOff = true;
      other->SetIsOn(false);
      allowSwitchOff = keep;
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (const Ref<Toggle>& r : toggles_)
    if (Toggle* t = r.Get(); t && t->isOn && t->IsActiveAndEnabled()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Lifted so that Set does not keep the last one on.
  allowSwitchOff = true;
  for (const Ref<Toggle>& r : toggles_)
    if (Toggle* t = r.Get()) t->SetIsOn(false);
  allowSwitchOff = keep;
}

}  // namespace Varnok::Engine
