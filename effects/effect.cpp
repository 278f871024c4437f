/*
 * Defines the runtime type of the abstract base Effect.
 */
#include "effects/effect.h"

#include "engine/core/type_impl.h"

namespace Varnok::Combat::Effects {

VARNOK_DEFINE_ABSTRACT_TYPE(Effect)

}  // namespace Varnok::Combat::Effects
