#include "engine/ui/button.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Button)

void Button::AddListener(std::function<void()> listener) {
  if (!listener) return;
  onClick_.Add(Event<>::Handler::Lambda(std::move(listener)));
}

bool Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return false;
  onClick.Invoke();
  onClick_.Raise();
  return true;
}

}  // namespace Varnok::Engine
