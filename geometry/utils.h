#pragma once
// Planar predicates and resampling on ground-plane points. Single precision
// throughout; × is the 2-D cross product x1 y2 - y1 x2.
#include "geometry/points.h"

namespace Varnok::Geometry::Utils {

using Engine::Vector2;

inline float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Counter-clockwise angle from direction a to direction b in degrees, in
// (0, 360]: equal directions give 360, a quarter turn left 90.
float Angle(Vector2 a, Vector2 b);
// (b - a) × (c - a) is exactly 0.
bool IsCollinear(Vector2 a, Vector2 b, Vector2 c);
// a lies between b and c in x (in y when b and c share their x).
bool IsBetween(Vector2 a, Vector2 b, Vector2 c);
// p strictly inside the counter-clockwise triangle a, b, c (edges are outside).
bool IsInside(Vector2 a, Vector2 b, Vector2 c, Vector2 p);
// q = the point of segment b-c nearest to p; returns its parameter in [0, 1].
float ClosestPoint(Vector2 p, Vector2 b, Vector2 c, Vector2& q);
// Whether segments a-b and c-d cross; with strict, touching counts too.
bool Intersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d, bool strict);
// Whether two non-adjacent edges of the polyline (closed: polygon) touch or cross.
bool IntersectSelf(const Points& points, bool closed);
// p = the crossing of the infinite lines a-b and c-d; false and (0, 0) when parallel.
bool Intersection(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2& p);
// Signed area of a closed ring: positive when counter-clockwise.
float SignedArea(const Points& points);
// The polyline resampled so that consecutive points are less than
// 2 × interval apart; with strip, points closer than interval / 2 to the last
// kept one are dropped; with loop, the closing edge back to point 0 is cut
// too (point 0 is not repeated). Throws std::invalid_argument unless
// interval is positive.
Points Sample(const Points& points, float interval, bool loop, bool strip);
// Same, appending to out (which must not alias points).
void Sample(const Points& points, float interval, bool loop, bool strip, Points& out);

}  // namespace Varnok::Geometry::Utils
