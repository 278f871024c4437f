#include "engine/ui/text.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {
VARNOK_DEFINE_TYPE(Text)
}  // namespace Varnok::Engine
