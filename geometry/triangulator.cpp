#include "geometry/triangulator.h"

#include <algorithm>
#include <limits>

#include "geometry/utils.h"

namespace Varnok::Geometry {

namespace {
// An ear must turn left by at least the smallest positive float: exactly
// collinear corners are not ears, any measurable left turn is, at any scale.
constexpr float kMinTurn = std::numeric_limits<float>::denorm_min();

bool IsEar(const Points& pts, const std::vector<int>& v, int u, int m, int w, int nv) {
  Engine::Vector2 a = pts[v[u]], b = pts[v[m]], c = pts[v[w]];
  if (Utils::Cross(b - a, c - a) < kMinTurn) return false;
  for (int p = 0; p < nv; ++p) {
    if (p == u || p == m || p == w) continue;
    if (Utils::IsInside(a, b, c, pts[v[p]])) return false;
  }
  return true;
}
}  // namespace

bool Triangulate(const Points& points, std::vector<int>& out, int base) {
  int n = static_cast<int>(points.size());
  if (n < 3) return n == 0;
  size_t first = out.size();
  // Remaining vertices in counter-clockwise order.
  std::vector<int> v(n);
  bool ccw = Utils::SignedArea(points) > 0.0f;
  for (int i = 0; i < n; ++i) v[i] = ccw ? i : n - 1 - i;

  bool complete = true;
  int nv = n;
  int budget = 2 * nv;  // a full pass round the ring without an ear means no more ears
  for (int m = nv - 1; nv > 2;) {
    if (budget-- <= 0) {
      complete = false;
      break;
    }
    int u = m;
    if (u >= nv) u = 0;
    m = u + 1;
    if (m >= nv) m = 0;
    int w = m + 1;
    if (w >= nv) w = 0;
    if (IsEar(points, v, u, m, w, nv)) {
      out.push_back(base + v[u]);
      out.push_back(base + v[m]);
      out.push_back(base + v[w]);
      v.erase(v.begin() + m);
      --nv;
      budget = 2 * nv;
    }
  }
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  return complete;
}

}  // namespace Varnok::Geometry
