/*
 * Defines the type of MouseTrigger, whose behaviour is inline in the header.
 */
#include "presentation/mouse_trigger.h"

#include "engine/core/type_impl.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(MouseTrigger, "Varnok.MouseTrigger")

}  // namespace Varnok
