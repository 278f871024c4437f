/*
 * Opens a dropdown's list as live copies of a template and turns a click on one copy into a new
 * value. Show builds two objects, a blocker over the canvas and the list, and Hide destroys both;
 * list_ being set is what counts as expanded. Item toggles lead to OnItemChosen, which closes the
 * list and goes through Set, the one place that notifies listeners. OnEnable and ClearOptions
 * change the value too, but only refresh the caption.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Dropdown)

namespace {
// A canvas that draws its part over the rest, with its own raycaster.
void DrawOnTop(SceneObject* o, int order) {
  auto* c = o->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = order;
  o->AddComponent<GraphicRaycaster>();
}
}  // namespace

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  // Authored data may hold an index past the options: with 3 options a value of 7 becomes 2. No
  // options is a case of its own, as clamp must not get an upper bound (-1) below its lower one.
  value = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  // The blocker hangs under the root canvas, not under this object, so it would stay and take
  // clicks if it were not removed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::Set(int v, bool notify) {
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value) return;
  value = v;
  RefreshShownValue();
  if (!notify) return;
  // A listener may destroy this dropdown, so the reference is tested before the member
  // valueChanged_ is used.
  const Ref<Dropdown> alive(this);
  onValueChanged.Invoke(v);
  if (alive) valueChanged_.Raise(v);
}

void Dropdown::AddOption(std::string text) {
  options.push_back({std::move(text), ""});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.Get())
    t->SetText(value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<size_t>(value)].text : "");
}

void Dropdown::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  if (IsExpanded()) Hide(); else Show();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsActiveAndEnabled()) return;
  RectTransform* tmpl = listTemplate.Get();
  Canvas* root = Canvas::Of(GetSceneObject());
  if (!tmpl || !root) {
    Log::Error("a dropdown needs a template and a canvas above it to open its list", GetSceneObject());
    return;
  }
  root = root->GetRootCanvas();
  // Under the list, over everything else: a click there closes the list.
  SceneObject* blocker = SceneObject::Create("Blocker", &root->GetTransform());
  blocker->AddComponent<RectTransform>()->Stretch();
  DrawOnTop(blocker, kListSortingOrder - 1);
  auto* shade = blocker->AddComponent<Image>();
  shade->color = {0, 0, 0, 0};
  // The button holds a Ref, not `this`, because the blocker can outlive the dropdown.
  blocker->AddComponent<Button>()->AddListener([alive = Ref<Dropdown>(this)] {
    if (Dropdown* d = alive.Get()) d->Hide();
  });
  blocker_ = blocker;

  SceneObject* list = Instantiate(*tmpl->GetSceneObject(), tmpl->GetTransform().GetParent());
  if (!list) return;
  list->SetName("Dropdown List");
  list->SetActive(true);
  DrawOnTop(list, kListSortingOrder);
  list_ = list;
  Toggle* item = list->GetComponentInChildren<Toggle>(true);
  if (!item) {
    Log::Error("the dropdown's template has no Toggle for its items", GetSceneObject());
    return;
  }
  SceneObject* itemTemplate = item->GetSceneObject();
  Transform* parent = itemTemplate->GetTransform().GetParent();
  for (size_t i = 0; i < options.size(); ++i) {
    SceneObject* copy = Instantiate(*itemTemplate, parent);
    if (!copy) continue;
    copy->SetName("Item " + std::to_string(i) + ": " + options[i].text);
    copy->SetActive(true);
    if (Text* label = copy->GetComponentInChildren<Text>(true)) label->SetText(options[i].text);
    if (Transform* img = copy->GetTransform().Find("Item Image"))
      if (auto* image = img->GetSceneObject()->GetComponent<Image>()) image->SetSprite(options[i].image);
    auto* toggle = copy->GetComponent<Toggle>();
    toggle->group = nullptr;
    // Set silently and before the listener is added, so that filling the list chooses nothing.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value);
    // The toggle's new state is ignored: a click that unchecks the chosen item also closes the
    // list, and Set then finds the value unchanged and notifies nobody.
    toggle->ValueChanged().Add(Delegate<bool>::Keyed(this, i, [alive = Ref<Dropdown>(this), i](bool) {
      if (Dropdown* d = alive.Get()) d->OnItemChosen(static_cast<int>(i));
    }));
  }
  itemTemplate->SetActive(false);
}

void Dropdown::OnItemChosen(int index) {
  // Closed first, so listeners of the change find IsExpanded() false.
  Hide();
  SetValue(index);
}

void Dropdown::Hide() {
  if (SceneObject* l = list_.Get()) Object::Destroy(l);
  if (SceneObject* b = blocker_.Get()) Object::Destroy(b);
  list_ = nullptr;
  blocker_ = nullptr;
}

}  // namespace Varnok::Engine
