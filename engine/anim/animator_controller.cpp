/*
 * Defines the runtime types of the state machine asset and finds states by exact name; among
 * duplicates the first wins.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(StateMachineBehaviour)
VARNOK_DEFINE_TYPE(AnimatorController)

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace Varnok::Engine
