#pragma once
// Ear clipping of a polygon outline. Triangles come out clockwise in the
// (x, y) plane, which faces up (+y) once y becomes the world z.
//
// The outline may touch itself (weakly simple): repeated points, zero-area
// spikes, a vertex resting on another edge, and holes bridged into the
// outline, as clipping results and bridged region bodies have. Repeated
// points and spikes are skipped, and a remaining vertex on an ear's boundary
// blocks the ear, so the triangles cover exactly the outline's area.
#include <string>
#include <vector>

#include "geometry/points.h"

namespace Varnok::Geometry {

// Appends index triples (each index plus base) to out. Returns false when
// the polygon could not be fully cut into ears (its edges cross, or it has
// no area); out then holds the triangles found before that.
bool Triangulate(const Points& points, std::vector<int>& out, int base = 0);

// Why an outline cannot be cut into ears, in words for a warning ("" when
// nothing is wrong with it).
std::string DescribeOutlineProblem(const Points& points);

}  // namespace Varnok::Geometry
