#pragma once
// Dropdown: a choice among options. Its caption shows the chosen option;
// a click opens the list, made from `template` (an inactive element whose
// first Toggle below it is the item, with a Text for the option's label),
// one item per option, the chosen one checked, drawn over everything else;
// a click on an item chooses it and closes the list, a click anywhere else
// only closes it. A change of value runs onValueChanged (authored, with the
// option's index) and the run-time listeners.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/callback_list.h"
#include "engine/ui/selectable.h"

namespace Varnok::Engine {

class RectTransform;
class Text;

struct DropdownOption {
  std::string text;
  std::string image;  // sprite of the option, shown when the item has an image named "Item Image"
  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("image", image);
  }
};

class Dropdown final : public Selectable, public IPointerClickHandler {
  VARNOK_OBJECT(Dropdown, Selectable)
 public:
  static constexpr int kListSortingOrder = 30000;

  std::vector<DropdownOption> options;
  int value = 0;
  Ref<Text> captionText;
  Ref<RectTransform> listTemplate;
  CallbackList onValueChanged;

  int GetValue() const { return value; }
  // Clamped to the options; notifies on a change.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOption(std::string text);
  void ClearOptions();
  void RefreshShownValue();
  void Show();
  void Hide();
  bool IsExpanded() const { return list_.Get() != nullptr; }
  // The list shown now (null when closed).
  SceneObject* GetList() const { return list_.Get(); }
  Event<int>& ValueChanged() { return valueChanged_; }

  void OnPointerClick(const PointerEventData& e) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("options", options);
    v("value", value);
    v("captionText", captionText);
    v("template", listTemplate);
    v("onValueChanged", onValueChanged);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetValue", &Dropdown::SetValue);
    m("Show", &Dropdown::Show);
    m("Hide", &Dropdown::Hide);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  void OnItemChosen(int index);
  Ref<SceneObject> list_;
  Ref<SceneObject> blocker_;
  Event<int> valueChanged_;
};

}  // namespace Varnok::Engine
