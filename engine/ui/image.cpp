#include "engine/ui/image.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {
VARNOK_DEFINE_TYPE(Image)
}  // namespace Varnok::Engine
