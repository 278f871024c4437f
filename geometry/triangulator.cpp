#include "geometry/triangulator.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "geometry/orientation.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

namespace {

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

// The remaining outline as a ring of point indices, counter-clockwise.
class Ring {
 public:
  Ring(const Points& pts, std::vector<int> order) : pts_(pts), v_(std::move(order)), turn_(pts) {}

  int Size() const { return static_cast<int>(v_.size()); }
  int operator[](int k) const { return v_[k]; }
  Vector2 At(int k) const { return pts_[v_[Wrap(k)]]; }
  int Wrap(int k) const {
    int n = Size();
    return ((k % n) + n) % n;
  }
  void Erase(int k) { v_.erase(v_.begin() + k); }

  // Drops repeated points and zero-area spikes (a point whose neighbours lie
  // on one line through it, on the same side), until none is left. `cursor`
  // keeps pointing at the same remaining vertex.
  void Clean(int& cursor) {
    for (bool changed = true; changed && Size() >= 3;) {
      changed = false;
      for (int k = 0; k < Size() && Size() >= 3; ++k) {
        Vector2 prev = At(k - 1), cur = At(k), next = At(k + 1);
        bool repeated = Same(cur, next);
        bool spike = !repeated && turn_.Turn(prev, cur, next) == 0 && turn_.Onward(prev, cur, next) < 0;
        if (!repeated && !spike) continue;
        Erase(k);
        if (k < cursor) --cursor;
        changed = true;
        --k;
      }
    }
    if (cursor > Size()) cursor = Size();
  }

  // Whether (u, m, w) is an ear: a left turn whose triangle holds no other
  // remaining vertex. Where the outline touches the triangle (a vertex on
  // one of its edges, or a second visit of one of its corners), it blocks
  // the ear only when it leaves that point into the triangle.
  bool IsEar(int u, int m, int w) const {
    Vector2 a = At(u), b = At(m), c = At(w);
    if (turn_.Turn(a, b, c) <= 0) return false;
    for (int p = 0; p < Size(); ++p) {
      if (p == u || p == m || p == w) continue;
      Vector2 q = At(p);
      Vector2 prev = At(p - 1), next = At(p + 1);
      if (Same(q, a) || Same(q, b) || Same(q, c)) {
        Vector2 right = Same(q, a) ? b : Same(q, b) ? c : a;
        Vector2 left = Same(q, a) ? c : Same(q, b) ? a : b;
        if (InsideWedge(q, right, left, prev) || InsideWedge(q, right, left, next)) return false;
        continue;
      }
      int ab = turn_.Turn(a, b, q), bc = turn_.Turn(b, c, q), ca = turn_.Turn(c, a, q);
      if (ab < 0 || bc < 0 || ca < 0) continue;
      if (ab > 0 && bc > 0 && ca > 0) return false;
      // On an edge: blocked when the outline turns from there into the triangle.
      Vector2 e1 = ab == 0 ? a : bc == 0 ? b : c, e2 = ab == 0 ? b : bc == 0 ? c : a;
      if (turn_.Turn(e1, e2, prev) > 0 || turn_.Turn(e1, e2, next) > 0) return false;
    }
    return true;
  }

  // A vertex k whose incoming edge properly crosses the edge after its
  // successor (edges k-1 -> k and k+1 -> k+2), with the triangle k-1, k, k+2
  // turning left; -1 when none.
  int CrossingCorner() const {
    for (int k = 0; k < Size(); ++k) {
      Vector2 a = At(k - 1), b = At(k), c = At(k + 1), d = At(k + 2);
      if (Same(a, d)) continue;
      int o1 = turn_.Turn(a, b, c), o2 = turn_.Turn(a, b, d), o3 = turn_.Turn(c, d, a), o4 = turn_.Turn(c, d, b);
      if (o1 * o2 < 0 && o3 * o4 < 0 && turn_.Turn(a, b, d) > 0) return k;
    }
    return -1;
  }

 private:
  // Point d seen from corner x strictly between the corner's triangle edges
  // toward `right` and, turning left, `left`.
  bool InsideWedge(Vector2 x, Vector2 right, Vector2 left, Vector2 d) const {
    return turn_.Turn(x, right, d) > 0 && turn_.Turn(x, d, left) > 0;
  }

  const Points& pts_;
  std::vector<int> v_;
  Orientation turn_;
};

// The first pair of edges that properly cross (each through the other's
// inside), and where; false when none do.
bool FirstCrossing(const Points& pts, Vector2& at) {
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 a = pts[i], b = pts[(i + 1) % n];
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      Vector2 c = pts[j], d = pts[(j + 1) % n];
      float d1 = Utils::Cross(b - a, c - a), d2 = Utils::Cross(b - a, d - a);
      float d3 = Utils::Cross(d - c, a - c), d4 = Utils::Cross(d - c, b - c);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        Utils::Intersection(a, b, c, d, at);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool Triangulate(const Points& points, std::vector<int>& out, int base) {
  int n = static_cast<int>(points.size());
  if (n < 3) return n == 0;
  size_t first = out.size();
  std::vector<int> order(n);
  bool ccw = Utils::SignedArea(points) > 0.0f;
  for (int i = 0; i < n; ++i) order[i] = ccw ? i : n - 1 - i;
  Ring ring(points, std::move(order));

  int m = 0;
  ring.Clean(m);
  m = ring.Size() - 1;
  // Nothing left once repeats and spikes are gone: the outline has no area.
  bool complete = ring.Size() >= 3;
  int budget = 2 * ring.Size();  // a full pass round the ring without an ear means no more ears
  while (ring.Size() > 2) {
    if (budget-- <= 0) {
      // Clipped outlines round their crossing points to the grid, which can
      // leave an edge that grazes through its neighbour's neighbour; cutting
      // that crossing off lets the ears go on.
      int u = ring.Size() > 3 ? ring.CrossingCorner() : -1;
      if (u < 0) {
        complete = false;
        break;
      }
      out.push_back(base + ring[ring.Wrap(u - 1)]);
      out.push_back(base + ring[u]);
      out.push_back(base + ring[ring.Wrap(u + 2)]);
      int second = ring.Wrap(u + 1);
      ring.Erase(std::max(u, second));
      ring.Erase(std::min(u, second));
      m = std::min(u, ring.Size() - 1);
      ring.Clean(m);
      budget = 2 * ring.Size();
      continue;
    }
    int nv = ring.Size();
    int u = m;
    if (u >= nv) u = 0;
    m = u + 1;
    if (m >= nv) m = 0;
    int w = m + 1;
    if (w >= nv) w = 0;
    if (ring.IsEar(u, m, w)) {
      out.push_back(base + ring[u]);
      out.push_back(base + ring[m]);
      out.push_back(base + ring[w]);
      ring.Erase(m);
      ring.Clean(m);
      budget = 2 * ring.Size();
    }
  }
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  return complete;
}

std::string DescribeOutlineProblem(const Points& points) {
  std::vector<int> tris;
  if (Triangulate(points, tris)) return "";
  Vector2 at;
  if (FirstCrossing(points, at)) return fmt::format("its edges cross at ({:g}, {:g})", at.x, at.y);
  if (std::fabs(Utils::SignedArea(points)) == 0.0f) return "it has no area";
  return "it is too thin to cut into triangles";
}

}  // namespace Varnok::Geometry
