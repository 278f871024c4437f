/*
 * Holds the type definition of AnimationPlayer, which is registered as abstract.
 */
#include "presentation/animation_player.h"

#include "engine/core/type_impl.h"

namespace Varnok {

VARNOK_DEFINE_ABSTRACT_TYPE(AnimationPlayer)

}  // namespace Varnok
