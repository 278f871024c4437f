/*
 * Decides turns and directions between points by sign alone. The constructors check once whether
 * all the given points lie on the clipping grid, and that flag then selects 128-bit integer or
 * float arithmetic for Turn and Onward.
 */
#include "geometry/orientation.h"

#include <cmath>
#include <cstdint>

#include "geometry/clipping.h"
#include "geometry/utils.h"

namespace Varnok::Geometry {

using Engine::Vector2;

namespace {
using Wide = __int128;

// The grid coordinate of v, when v is exactly what that grid point becomes
// as a float.
bool GridValue(float v, int64_t& out) {
  double scaled = static_cast<double>(v) * Utils::kCoordMultiplier;
  // Rejects NaN and infinity, and keeps the value well inside int64_t before rounding.
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1.0e18) return false;
  out = std::llround(scaled);
  // The round trip must give back the same float: 1.25 becomes 1250 and returns as 1.25, but
  // 1.0625 rounds to 1063, returns as 1.063 and is off the grid.
  return static_cast<float>(static_cast<double>(out) / Utils::kCoordMultiplier) == v;
}

struct GridPoint {
  int64_t x, y;
};
GridPoint Grid(Vector2 p) {
  GridPoint g{};
  // The result is ignored because exact_ already vouches for the points, so callers must pass
  // points from the lists given to the constructor.
  GridValue(p.x, g.x);
  GridValue(p.y, g.y);
  return g;
}

bool OnGrid(const Points& points) {
  int64_t unused;
  for (Vector2 p : points)
    if (!GridValue(p.x, unused) || !GridValue(p.y, unused)) return false;
  return true;
}

int Sign(Wide v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
int Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
}  // namespace

Orientation::Orientation(const Points& points) : exact_(OnGrid(points)) {}

Orientation::Orientation(const Points& outline, const std::vector<Points>& more) : exact_(OnGrid(outline)) {
  // A single off-grid point in any list switches every test to floats.
  for (const Points& p : more) exact_ = exact_ && OnGrid(p);
}

int Orientation::Turn(Vector2 a, Vector2 b, Vector2 c) const {
  if (!exact_) return Sign(Utils::Cross(b - a, c - a));
  GridPoint ga = Grid(a), gb = Grid(b), gc = Grid(c);
  // Coordinates reach 1e18, so differences reach 2e18 and products 4e36: too big for 64 bits, but
  // well within 128.
  return Sign((static_cast<Wide>(gb.x) - ga.x) * (static_cast<Wide>(gc.y) - ga.y) -
              (static_cast<Wide>(gb.y) - ga.y) * (static_cast<Wide>(gc.x) - ga.x));
}

int Orientation::Onward(Vector2 a, Vector2 b, Vector2 c) const {
  if (!exact_) return Sign((b - a).x * (c - b).x + (b - a).y * (c - b).y);
  GridPoint ga = Grid(a), gb = Grid(b), gc = Grid(c);
  // For a = (0, 0), b = (2, 0), c = (1, 0) this is 2000 × -1000, so -1: the line doubles back at
  // b.
  return Sign((static_cast<Wide>(gb.x) - ga.x) * (static_cast<Wide>(gc.x) - gb.x) +
              (static_cast<Wide>(gb.y) - ga.y) * (static_cast<Wide>(gc.y) - gb.y));
}

}  // namespace Varnok::Geometry
