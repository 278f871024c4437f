/*
 * Holds the type definition for RectMask2D, whose members are all inline.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {
VARNOK_DEFINE_TYPE(RectMask2D)
}  // namespace Varnok::Engine
