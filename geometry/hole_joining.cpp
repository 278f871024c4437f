#include "geometry/hole_joining.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "geometry/orientation.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

namespace {

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

// The nearest point of the ring before (step -1) or after (+1) index k that
// is not at k's position: joins leave repeated points behind.
Vector2 Neighbour(const Points& ring, size_t k, int step) {
  size_t n = ring.size();
  for (size_t s = 1; s < n; ++s) {
    Vector2 q = ring[(k + n * s + static_cast<size_t>(static_cast<long>(step) * static_cast<long>(s))) % n];
    if (!Same(q, ring[k])) return q;
  }
  return ring[k];
}

// Whether point q lies strictly inside the counter-clockwise ring's corner at
// index k: between the edge leaving k and, turning left, the edge arriving.
bool InsideCorner(const Orientation& turn, const Points& ring, size_t k, Vector2 q) {
  Vector2 p = ring[k], next = Neighbour(ring, k, 1), prev = Neighbour(ring, k, -1);
  if (turn.Turn(p, next, prev) > 0) return turn.Turn(p, next, q) > 0 && turn.Turn(p, q, prev) > 0;
  return !(turn.Turn(p, prev, q) >= 0 && turn.Turn(p, q, next) >= 0);
}

// Of the ring's vertices at p's position, the one whose corner holds q
// (a point that rests there more than once is left through one corner only).
size_t CornerHolding(const Orientation& turn, const Points& ring, size_t k, Vector2 q) {
  for (size_t i = 0; i < ring.size(); ++i)
    if (Same(ring[i], ring[k]) && InsideCorner(turn, ring, i, q)) return i;
  return k;
}

// The outline vertex that hole vertex m (the hole's leftmost) joins, along a
// ray toward -x: the nearest outline point the ray meets, or the vertex with
// the smallest angle to the ray inside the triangle that point spans with its
// edge's left end. m resting on the outline joins where it rests (inserted
// into its edge if need be). -1 when the ray meets nothing.
long FindJoin(const Orientation& turn, Points& outline, Vector2 m, Vector2 holeSide) {
  size_t n = outline.size();
  for (size_t k = 0; k < n; ++k)
    if (Same(outline[k], m)) return static_cast<long>(CornerHolding(turn, outline, k, holeSide));
  for (size_t k = 0; k < n; ++k) {
    Vector2 a = outline[k], b = outline[(k + 1) % n];
    if (turn.Turn(a, b, m) == 0 && Utils::IsBetween(m, a, b) && turn.Turn(a, b, holeSide) > 0) {
      outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(k) + 1, m);
      return static_cast<long>(k) + 1;
    }
  }

  long edge = -1;
  double bestX = -std::numeric_limits<double>::infinity();
  for (size_t k = 0; k < n; ++k) {
    Vector2 a = outline[k], b = outline[(k + 1) % n];
    if (a.y == b.y || (a.y > m.y && b.y > m.y) || (a.y < m.y && b.y < m.y)) continue;
    // The crossing lies left of m when m is right of an upward edge, or left
    // of a downward one.
    int side = turn.Turn(a, b, m);
    if (b.y > a.y ? side >= 0 : side <= 0) continue;
    // Computed from the lower end, so that both sides of a bridge agree.
    Vector2 lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
    double x = lo.y == m.y ? lo.x
               : hi.y == m.y ? hi.x
                             : lo.x + (static_cast<double>(m.y) - lo.y) * (static_cast<double>(hi.x) - lo.x) /
                                          (static_cast<double>(hi.y) - lo.y);
    // At equal distance, an edge with m on its inner (left) side.
    if (x < bestX || (x == bestX && (edge < 0 || turn.Turn(outline[edge], outline[(edge + 1) % n], m) > 0 || side <= 0)))
      continue;
    bestX = x;
    edge = static_cast<long>(k);
  }
  if (edge < 0) return -1;

  Vector2 a = outline[edge], b = outline[(edge + 1) % n];
  if (a.y == m.y || b.y == m.y) {
    size_t at = a.y == m.y ? static_cast<size_t>(edge) : (static_cast<size_t>(edge) + 1) % n;
    return static_cast<long>(CornerHolding(turn, outline, at, m));
  }
  // The triangle m, crossing, p (the edge's left end): a vertex inside it may
  // hide p from m; the one closest in angle to the ray is seen.
  size_t p = a.x < b.x ? static_cast<size_t>(edge) : (static_cast<size_t>(edge) + 1) % n;
  Vector2 pp = outline[p];
  int mSide = turn.Turn(a, b, m), pmSide = m.y > pp.y ? 1 : -1;
  size_t best = p;
  for (size_t k = 0; k < n; ++k) {
    Vector2 r = outline[k];
    if (Same(r, pp) || Same(r, m) || r.x > m.x) continue;
    bool inside = (r.y - m.y) * (pp.y - m.y) >= 0.0f && turn.Turn(a, b, r) * mSide >= 0 &&
                  turn.Turn(pp, m, r) * pmSide >= 0;
    if (!inside || !InsideCorner(turn, outline, k, m)) continue;
    Vector2 q = outline[best];
    double dyR = std::fabs(static_cast<double>(r.y) - m.y), dxR = static_cast<double>(m.x) - r.x;
    double dyQ = std::fabs(static_cast<double>(q.y) - m.y), dxQ = static_cast<double>(m.x) - q.x;
    double lhs = dyR * dxQ, rhs = dyQ * dxR;
    if (lhs < rhs || (lhs == rhs && dxR < dxQ)) best = k;
  }
  return static_cast<long>(CornerHolding(turn, outline, best, m));
}

}  // namespace

bool RingsTouch(const Polygon& polygon) {
  std::vector<Points> holes;
  for (const Contour& h : polygon.holes) holes.push_back(h.points);
  Orientation turn(polygon.polygon.points, holes);
  std::vector<const Points*> rings = {&polygon.polygon.points};
  for (const Points& h : holes) rings.push_back(&h);

  struct Edge {
    Vector2 a, b;
    size_t ring, index;
    float x0, x1, y0, y1;
  };
  std::vector<Edge> edges;
  for (size_t r = 0; r < rings.size(); ++r) {
    const Points& ring = *rings[r];
    for (size_t i = 0; i < ring.size(); ++i) {
      Vector2 a = ring[i], b = ring[(i + 1) % ring.size()];
      edges.push_back({a, b, r, i, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)});
    }
  }
  auto meet = [&turn](const Edge& p, const Edge& q) {
    int o1 = turn.Turn(p.a, p.b, q.a), o2 = turn.Turn(p.a, p.b, q.b);
    int o3 = turn.Turn(q.a, q.b, p.a), o4 = turn.Turn(q.a, q.b, p.b);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    return (o1 == 0 && Utils::IsBetween(q.a, p.a, p.b)) || (o2 == 0 && Utils::IsBetween(q.b, p.a, p.b)) ||
           (o3 == 0 && Utils::IsBetween(p.a, q.a, q.b)) || (o4 == 0 && Utils::IsBetween(p.b, q.a, q.b));
  };
  // Neighbouring edges of one ring share a point and do not count.
  auto neighbours = [&rings](const Edge& p, const Edge& q) {
    if (p.ring != q.ring) return false;
    size_t n = rings[p.ring]->size(), d = p.index > q.index ? p.index - q.index : q.index - p.index;
    return d <= 1 || d == n - 1;
  };
  // Sweep along x: only edges whose x ranges overlap are compared.
  std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.x0 < q.x0; });
  std::vector<const Edge*> active;
  for (const Edge& e : edges) {
    active.erase(std::remove_if(active.begin(), active.end(), [&e](const Edge* o) { return o->x1 < e.x0; }), active.end());
    for (const Edge* o : active)
      if (o->y1 >= e.y0 && e.y1 >= o->y0 && !neighbours(*o, e) && meet(*o, e)) return true;
    active.push_back(&e);
  }
  return false;
}

bool JoinHolesLeftToRight(Points& outline, const std::vector<Contour>& holes) {
  if (Utils::SignedArea(outline) < 0.0f) std::reverse(outline.begin(), outline.end());
  std::vector<Points> rings;
  for (const Contour& h : holes) rings.push_back(h.points);
  Orientation turn(outline, rings);
  auto leftmost = [](const Points& ring) {
    size_t best = 0;
    for (size_t k = 1; k < ring.size(); ++k)
      if (ring[k].x < ring[best].x || (ring[k].x == ring[best].x && ring[k].y < ring[best].y)) best = k;
    return best;
  };
  std::vector<size_t> order;
  for (size_t h = 0; h < holes.size(); ++h)
    if (holes[h].points.size() >= 3) order.push_back(h);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    Vector2 pa = rings[a][leftmost(rings[a])], pb = rings[b][leftmost(rings[b])];
    return pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
  });

  for (size_t h : order) {
    Points& hole = rings[h];
    if (Utils::SignedArea(hole) > 0.0f) std::reverse(hole.begin(), hole.end());
    size_t j = leftmost(hole);
    // A point along the bisector of the hole's corner at its leftmost vertex
    // (on the grid when the hole is): the side the hole must join from.
    Vector2 holeSide = Neighbour(hole, j, 1) + Neighbour(hole, j, -1) - hole[j];
    long k = FindJoin(turn, outline, hole[j], holeSide);
    if (k < 0) return false;
    Points joined;
    joined.reserve(outline.size() + hole.size() + 2);
    joined.insert(joined.end(), outline.begin(), outline.begin() + k + 1);
    for (size_t s = 0; s <= hole.size(); ++s) joined.push_back(hole[(j + s) % hole.size()]);
    joined.push_back(outline[static_cast<size_t>(k)]);
    joined.insert(joined.end(), outline.begin() + k + 1, outline.end());
    outline = std::move(joined);
  }
  return true;
}

}  // namespace Varnok::Geometry
