/*
 * Finds regions by linear scan: duplicate names yield the first, and changing `regions` may
 * invalidate the pointer.
 */
#include "engine/render/atlas.h"

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(Atlas)

const AtlasRegion* Atlas::FindRegion(std::string_view name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace Varnok::Engine
