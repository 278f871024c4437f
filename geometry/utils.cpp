/*
 * Answers side, crossing and distance questions about points in the plane, mostly from the signs
 * of cross products, and resamples polylines. Zero tests on cross products are exact, without a
 * tolerance. Intersect builds on IsBetween, and IntersectSelf on Intersect; the functions keep no
 * state between calls.
 */
#include "geometry/utils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include "engine/core/portable_math.h"

namespace Varnok::Geometry::Utils {

// The arc cosine only covers 0 to 180, so the cross product's sign picks the side: a quarter turn
// right gives 360 - 90 = 270. The clamp keeps rounding from pushing the quotient outside the arc
// cosine's domain.
float Angle(Vector2 a, Vector2 b) {
  float mags = a.Magnitude() * b.Magnitude();
  float theta = 0.0f;
  if (!(mags < 1e-15f)) theta = Engine::PortableMath::Acos(std::clamp(Vector2::Dot(a, b) / mags, -1.0f, 1.0f)) * 57.29578f;
  return Cross(a, b) > 0.0f ? theta : 360.0f - theta;
}

bool IsCollinear(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - a) == 0.0f; }

// Only one axis is tested, so the answer means "on the segment" only for collinear points;
// Intersect checks that first.
bool IsBetween(Vector2 a, Vector2 b, Vector2 c) {
  if (b.x != c.x) return (a.x - b.x) * (a.x - c.x) <= 0.0f;
  return (a.y - b.y) * (a.y - c.y) <= 0.0f;
}

bool IsInside(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
  return Cross(c - b, p - b) > 0.0f && Cross(b - a, p - a) > 0.0f && Cross(a - c, p - c) > 0.0f;
}

float ClosestPoint(Vector2 p, Vector2 b, Vector2 c, Vector2& q) {
  q = b;
  Vector2 bc = c - b;
  float len2 = bc.SqrMagnitude();
  // Segments shorter than about 1e-5 count as the point b, which avoids dividing by a length near
  // zero.
  if (len2 < 1e-10f) return 0.0f;
  float t = Vector2::Dot(p - b, bc) / len2;
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) {
    q = c;
    return 1.0f;
  }
  q = b + bc * t;
  return t;
}

bool Intersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d, bool strict) {
  float sa = Cross(a - c, d - c);
  float sb = Cross(b - c, d - c);
  float sc = (b.y - a.y) * (c.x - a.x) - (b.x - a.x) * (c.y - a.y);
  float sd = (b.y - a.y) * (d.x - a.x) - (b.x - a.x) * (d.y - a.y);
  if (strict) {
    if ((sa == 0.0f && IsBetween(a, c, d)) || (sb == 0.0f && IsBetween(b, c, d)) ||
        (sc == 0.0f && IsBetween(c, a, b)) || (sd == 0.0f && IsBetween(d, a, b)))
      return true;
  }
  // A proper crossing has the ends of each segment on opposite sides of the other. An end on the
  // line makes a product 0, so touching is found only by the strict branch.
  return sa * sb < 0.0f && sc * sd < 0.0f;
}

bool IntersectSelf(const Points& points, bool closed) {
  size_t m = points.size();
  size_t edges = closed ? m : (m == 0 ? 0 : m - 1);
  if (edges < 2) return false;
  auto end = [&](size_t e) { return points[(e + 1) % m]; };
  for (size_t i = 0; i < edges; ++i) {
    // Neighbouring edges share a point and would count as touching, so j starts two edges on.
    for (size_t j = i + 2; j < edges; ++j) {
      // The closing edge of a polygon is adjacent to edge 0.
      if (closed && i == 0 && j == edges - 1) continue;
      if (Intersect(points[i], end(i), points[j], end(j), true)) return true;
    }
  }
  return false;
}

bool Intersection(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2& p) {
  Vector2 r = b - a, s = d - c;
  float denom = Cross(r, s);
  if (denom == 0.0f) {
    p = Vector2();
    return false;
  }
  // t is not limited to 0..1, as the lines are infinite.
  float t = Cross(c - a, s) / denom;
  p = a + r * t;
  return true;
}

void Sample(const Points& points, float interval, bool loop, bool strip, Points& out) {
  if (!(interval > 0.0f)) throw std::invalid_argument("sample interval must be positive, got " + std::to_string(interval));
  if (points.empty()) return;
  out.push_back(points[0]);
  Vector2 current = points[0];
  size_t visits = points.size() - 1 + (loop ? 1 : 0);
  for (size_t k = 1; k <= visits; ++k) {
    bool closing = k == points.size();
    Vector2 v = closing ? points[0] : points[k];
    for (;;) {
      float f = Vector2::Distance(current, v);
      if (strip && f < interval * 0.5f) break;
      // Steps go on until less than two intervals remain: with interval 1, an edge of 3.5 is cut
      // into 1, 1 and 1.5.
      if (f < 2.0f * interval) {
        if (!closing) {
          out.push_back(v);
          current = v;
        }
        break;
      }
      Vector2 step = current + (v - current) / f * interval;
      if (step == current) {
        // Too far from the origin for a step of this size to register.
        if (!closing) {
          out.push_back(v);
          current = v;
        }
        break;
      }
      out.push_back(step);
      current = step;
    }
  }
}

float SignedArea(const Points& points) {
  size_t n = points.size();
  float area = 0.0f;
  // p starts at the last point to include the closing edge. An empty ring gives 0, as the loop
  // never runs.
  for (size_t p = n - 1, q = 0; q < n; p = q++) area += points[p].x * points[q].y - points[q].x * points[p].y;
  return area * 0.5f;
}

Points Sample(const Points& points, float interval, bool loop, bool strip) {
  Points out;
  Sample(points, interval, loop, strip, out);
  return out;
}

}  // namespace Varnok::Geometry::Utils
