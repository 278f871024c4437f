/*
 * Polls the key once per Update and invokes the callbacks on its release.
 */
#include "presentation/key_trigger.h"

#include "engine/core/type_impl.h"
#include "engine/input/input.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(KeyTrigger, "Varnok.KeyTrigger")

void KeyTrigger::Update() {
  if (Engine::Input::GetKeyUp(key)) keyEvent.Invoke();
}

}  // namespace Varnok
