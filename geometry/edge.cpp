/*
 * Defines the Edge type under its full name, outside the header.
 */
#include "geometry/edge.h"

#include "engine/core/type_impl.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_TYPE_NAMED(Edge, "Varnok.Geometry.Edge")

}  // namespace Varnok::Geometry
