/*
 * Defines the runtime type for AnimationPlayer, abstract because its Play and ChangeSpeed are pure
 * virtual.
 */
#include "engine/anim/animation_player.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(AnimationPlayer)

}  // namespace Varnok::Engine
