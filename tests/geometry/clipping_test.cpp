/*
 * Exercises the geometry code's clipping on top of Clipper's integer grid, from single coordinates
 * up to whole regions. The free-function tests cover conversion to and from the grid and growing
 * or shrinking one outline. The fixture tests edit a Region in place, then read back its polygons
 * and compare counts and areas. Areas come from the support header's own measure, so expected
 * values can be worked out by hand from the rectangles.
 */
#include <cmath>

#include "geometry/clipping.h"
#include "geometry/region.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Geometry::Polygon;
using Geometry::Region;
namespace Utils = Geometry::Utils;

// ClipperArea returns a magnitude whichever way a ring runs, so holes must be subtracted
// explicitly. An island inside a hole is a polygon of its own and adds its area back.
double FilledArea(const std::vector<Polygon>& polygons) {
  double area = 0;
  for (const Polygon& p : polygons) {
    area += ClipperArea(p.polygon.points);
    for (const auto& h : p.holes) area -= ClipperArea(h.points);
  }
  return area;
}

TEST(ClipCoordinatesTest, WorldUnitsTimesAThousandTruncatedTowardZero) {
  // Truncation differs from both rounding and flooring here: 1.2345 becomes 1234, not 1235, and
  // -0.0009 becomes 0, not -1.
  struct Case {
    Vector2 p;
    ClipperLib::cInt x, y;
  } cases[] = {
      {{0.0015f, -0.0015f}, 1, -1},
      {{1.2345f, -2.0f}, 1234, -2000},
      {{-0.0009f, 0.0009f}, 0, 0},
      {{123456.7f, -0.5f}, 123456703, -500},  // the float itself is 123456.703125
  };
  for (const Case& c : cases) {
    ClipperLib::IntPoint q = Utils::ToIntPoint(c.p);
    EXPECT_EQ(q.X, c.x) << c.p.x;
    EXPECT_EQ(q.Y, c.y) << c.p.y;
  }
  EXPECT_EQ(Utils::FromIntPoint(ClipperLib::IntPoint(1500, -2)), Vector2(1.5f, -0.002f));
  // Infinity and NaN have no integer counterpart, so either one in either coordinate must throw.
  EXPECT_THROW(Utils::ToIntPoint({Engine::FloatMath::Infinity, 0}), std::domain_error);
  EXPECT_THROW(Utils::ToIntPoint({0, NAN}), std::domain_error);
}

TEST(OffsetTest, GrowsWithRoundCornersShrinksOrFails) {
  Points square = Rect(0, 0, 4, 4);
  auto grown = Utils::Offset(square, 1);
  ASSERT_TRUE(grown);
  // The square, four 4 by 1 side strips and four quarter circles of radius 1. The tolerance allows
  // for arcs made of short straight segments.
  EXPECT_NEAR(ClipperArea(*grown), 16 + 4 * 4 + M_PI, 0.02);
  // A clockwise outline must still shrink on a negative distance, here to a 2 by 2 square.
  auto shrunk = Utils::Offset(Reversed(square), -1);
  ASSERT_TRUE(shrunk);
  EXPECT_NEAR(ClipperArea(*shrunk), 4, 1e-3);
  EXPECT_FALSE(Utils::Offset(square, -2.5f)) << "nothing left";
  // A dumbbell pinched in the middle splits in two when shrunk: not one polygon.
  Points dumbbell = {{0, 0}, {4, 0}, {4, 1.8f}, {6, 1.8f}, {6, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 2.2f}, {4, 2.2f}, {4, 4}, {0, 4}};
  // The neck is 0.4 high: taking 0.1 off both sides leaves 0.2, while 0.5 closes it.
  EXPECT_TRUE(Utils::Offset(dumbbell, -0.1f));
  EXPECT_FALSE(Utils::Offset(dumbbell, -0.5f));
}

class RegionClipTest : public GeometryWorld {
 protected:
  Region* region = nullptr;
  void SetUp() override {
    region = Spawn(R"({"name": "Grass", "components": [{"type": "Region"}]})")->GetComponent<Region>();
    region->polygons = {Polygon{{Rect(0, 0, 10, 10)}, {}}};
  }
};

TEST_F(RegionClipTest, ScissorInnerSquareLeavesOneHole) {
  region->Scissor(Rect(3, 3, 7, 7));
  ASSERT_EQ(region->polygons.size(), 1u);
  ASSERT_EQ(region->polygons[0].holes.size(), 1u);
  EXPECT_NEAR(ClipperArea(region->polygons[0].polygon.points), 100, 1e-6);
  EXPECT_NEAR(ClipperArea(region->polygons[0].holes[0].points), 16, 1e-6);
}

TEST_F(RegionClipTest, Operations) {
  struct Case {
    const char* what;
    // Captureless lambdas convert to this plain function pointer.
    void (*op)(Region&, const Points&);
    Points clip;
    size_t polygons;
    double area;
  } cases[] = {
      {"join overlapping", [](Region& r, const Points& p) { r.Join(p); }, Rect(5, 5, 15, 15), 1, 175},
      {"join disjoint", [](Region& r, const Points& p) { r.Join(p); }, Rect(20, 0, 22, 2), 2, 104},
      {"scissor a corner", [](Region& r, const Points& p) { r.Scissor(p); }, Rect(5, 5, 15, 15), 1, 75},
      {"intersect overlapping", [](Region& r, const Points& p) { r.Intersect(p); }, Rect(5, 5, 15, 15), 1, 25},
      {"intersect disjoint", [](Region& r, const Points& p) { r.Intersect(p); }, Rect(20, 20, 30, 30), 0, 0},
      {"xor overlapping", [](Region& r, const Points& p) { r.Xor(p); }, Rect(5, 5, 15, 15), 2, 150},
      {"scissor everything", [](Region& r, const Points& p) { r.Scissor(p); }, Rect(-1, -1, 11, 11), 0, 0},
  };
  for (const Case& c : cases) {
    // Operations change the region in place, so each case starts from a fresh square.
    region->polygons = {Polygon{{Rect(0, 0, 10, 10)}, {}}};
    c.op(*region, c.clip);
    EXPECT_EQ(region->polygons.size(), c.polygons) << c.what;
    EXPECT_NEAR(FilledArea(region->polygons), c.area, 1e-6) << c.what;
  }
}

TEST_F(RegionClipTest, IslandsInHolesComeBeforeThePolygonAroundThem) {
  // A ring of land with an island in its lake, then a far square joined on.
  region->polygons = {Polygon{{Rect(0, 0, 20, 20)}, {{Rect(2, 2, 18, 18)}}}, Polygon{{Rect(6, 6, 14, 14)}, {}}};
  region->Join(Rect(100, 100, 101, 101));
  ASSERT_EQ(region->polygons.size(), 3u);
  // 99 is no valid index, so the assertions below fail if either polygon isn't found.
  size_t island = 99, ring = 99;
  for (size_t k = 0; k < 3; ++k) {
    double area = ClipperArea(region->polygons[k].polygon.points);
    if (std::fabs(area - 64) < 1e-6) island = k;
    // Only the outer ring is measured, so the lake doesn't reduce the 400.
    if (std::fabs(area - 400) < 1e-6) ring = k;
  }
  ASSERT_LT(island, 3u);
  ASSERT_LT(ring, 3u);
  EXPECT_LT(island, ring);
  EXPECT_EQ(region->polygons[ring].holes.size(), 1u);
  EXPECT_NEAR(FilledArea(region->polygons), 400 - 256 + 64 + 1, 1e-6);
}

TEST_F(RegionClipTest, BadCoordinatesLeaveThePolygonsAlone) {
  // The bad point follows a good one, so a partly converted outline must not alter the region
  // either.
  EXPECT_THROW(region->Join({{0, 0}, {Engine::FloatMath::Infinity, 0}, {0, 1}}), std::domain_error);
  ASSERT_EQ(region->polygons.size(), 1u);
  EXPECT_NEAR(FilledArea(region->polygons), 100, 1e-6);
}

}  // namespace
}  // namespace Varnok::Testing
