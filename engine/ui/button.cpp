/*
 * Turns a left pointer click, or a direct Click call, into the authored list followed by the
 * run-time listeners.
 */
#include "engine/ui/button.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Button)

void Button::AddListener(std::function<void()> listener) {
  if (!listener) return;
  onClick_.Add(Event<>::Handler::Lambda(std::move(listener)));
}

bool Button::Click() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return false;
  // An authored entry may destroy this button, so its listeners are touched only if it survived.
  const Ref<Button> alive(this);
  onClick.Invoke();
  if (alive) onClick_.Raise();
  return true;
}

void Button::OnPointerClick(const PointerEventData& eventData) {
  if (eventData.button == PointerButton::Left) Click();
}

}  // namespace Varnok::Engine
