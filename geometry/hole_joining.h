#pragma once
// Joining holes into their outline when the rings of a polygon touch one
// another (holes sharing a point or an edge, a hole resting on the outline),
// as clipping results can. The four-ray bridges of a region body refuse a
// hole that touches another one; these joins never are blocked.
#include <vector>

#include "geometry/polygon.h"

namespace Varnok::Geometry {

// Whether two rings of the polygon (outline and holes) touch or cross, or a
// ring touches itself.
bool RingsTouch(const Polygon& polygon);

// The outline with every hole joined into it, for ear clipping. Holes are
// taken from left to right; each joins from its leftmost vertex along a ray
// toward -x to the nearest point of the outline built so far (holes further
// left are part of it by then, holes further right cannot reach across the
// ray). False when some ray meets nothing (a hole outside its outline).
bool JoinHolesLeftToRight(Points& outline, const std::vector<Contour>& holes);

}  // namespace Varnok::Geometry
