#pragma once
// Toggle: an on/off control (a check box, a tab). A click flips it; its
// graphic (the check mark) shows while it is on. Changing the state runs
// onValueChanged (authored, with the new state) and the run-time listeners.
// In a ToggleGroup at most one member is on (exactly one unless the group
// allows all off): turning one on turns the others off.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/selectable.h"

namespace Varnok::Engine {

class Graphic;
class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
  VARNOK_OBJECT(Toggle, Selectable)
 public:
  bool isOn = true;
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  CallbackList onValueChanged;

  bool GetIsOn() const { return isOn; }
  // Notifies the listeners when the state changes.
  void SetIsOn(bool on);
  // Sets the state without notifying anyone.
  void SetIsOnWithoutNotify(bool on);
  Event<bool>& ValueChanged() { return valueChanged_; }
  void OnPointerClick(const PointerEventData& e) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("isOn", isOn);
    v("graphic", graphic);
    v("group", group);
    v("onValueChanged", onValueChanged);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetIsOn", &Toggle::SetIsOn);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();
  Event<bool> valueChanged_;
};

class ToggleGroup final : public Behaviour {
  VARNOK_OBJECT(ToggleGroup, Behaviour)
 public:
  bool allowSwitchOff = false;

  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // A member turned on: the others go off.
  void NotifyToggleOn(Toggle* t);
  bool AnyTogglesOn() const;
  // The member that is on, or null.
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("allowSwitchOff", allowSwitchOff);
  }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace Varnok::Engine
