#include "engine/render/line_renderer.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE_NAMED(LineRenderer, "Varnok.Engine.LineRenderer")

}  // namespace Varnok::Engine
