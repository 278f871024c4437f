#pragma once
// Ear clipping of a simple polygon. Triangles come out clockwise in the
// (x, y) plane, which faces up (+y) once y becomes the world z.
#include <vector>

#include "geometry/points.h"

namespace Varnok::Geometry {

// Appends index triples (each index plus base) to out. Returns false when
// the polygon could not be fully cut into ears (it is not simple); out then
// holds the triangles found before that.
bool Triangulate(const Points& points, std::vector<int>& out, int base = 0);

}  // namespace Varnok::Geometry
