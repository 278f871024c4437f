/*
 * Checks the planar geometry under the roads: sampled spline curves, circles, and the angle,
 * segment, triangle and polyline helpers. The spline tests build a Chain of nodes with widths and
 * call Draw with a sampling interval, a sideways offset and a half-open range of node indices. The
 * helper tests mostly run tables of small cases whose results can be worked out by hand. No state
 * passes from one test to another.
 */
#include <cmath>
#include <memory>

#include "geometry/circle.h"
#include "geometry/cubic_spline.h"
#include "geometry/utils.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Geometry::CubicSpline;
using Geometry::INode;
namespace Utils = Geometry::Utils;

// The spline is given raw pointers, so the chain has to own the nodes. Each one is allocated
// separately, which keeps its address valid while the vector grows.
struct Chain {
  std::vector<std::unique_ptr<PlainNode>> owned;
  CubicSpline spline;
  Chain(std::initializer_list<std::pair<Vector2, float>> nodes) {
    for (auto& [p, w] : nodes) {
      owned.push_back(std::make_unique<PlainNode>(p, w));
      spline.Nodes().push_back(owned.back().get());
    }
  }
};

TEST(CubicSplineTest, StraightCentreLineHasOneSamplePerIntervalAndTheEndNode) {
  Chain c{{{0, 0}, 1}, {{10, 0}, 1}};
  // The range 0 to 2 excludes its end, so it covers nodes 0 and 1. A length of 10 at interval 1
  // gives 10 samples, and the end node makes 11.
  auto points = c.spline.Draw(1.0f, 0.0f, 0, 2);
  ASSERT_TRUE(points);
  ASSERT_EQ(points->size(), 11u);
  for (int k = 0; k <= 10; ++k) {
    EXPECT_NEAR((*points)[k].x, k, 1e-4) << k;
    EXPECT_NEAR((*points)[k].y, 0, 1e-6) << k;
  }
}

TEST(CubicSplineTest, OffsetRunsOnTheRightOfTravelScaledByTheInterpolatedWidth) {
  Chain c{{{0, 0}, 1}, {{10, 0}, 3}};
  auto right = c.spline.Draw(1.0f, 1.0f, 0, 2);
  auto left = c.spline.Draw(1.0f, -0.5f, 0, 2);
  ASSERT_TRUE(right && left);
  ASSERT_EQ(right->size(), 11u);
  for (int k = 0; k <= 10; ++k) {
    float width = 1.0f + 0.2f * k;  // linear from 1 to 3
    // The offset is multiplied by the local width: at k = 5 the width is 2, so offset 1 lands at y
    // = -2 and offset -0.5 at y = 1.
    EXPECT_NEAR((*right)[k].y, -width, 1e-4) << k;  // travelling +x, the right is -z
    EXPECT_NEAR((*left)[k].y, 0.5f * width, 1e-4) << k;
  }
}

TEST(CubicSplineTest, RangesWithoutTwoNodesOrLength) {
  Chain c{{{0, 0}, 1}, {{10, 0}, 1}, {{20, 0}, 1}};
  // A range holding fewer than two nodes, reversed ones included, yields null. A range past the
  // last node or a zero interval throws instead, as checked at the end.
  EXPECT_FALSE(c.spline.Draw(1, 0, 0, 1));
  EXPECT_FALSE(c.spline.Draw(1, 0, 2, 2));
  EXPECT_FALSE(c.spline.Draw(1, 0, 2, 1));
  // Two nodes at one place are a valid range of zero length, so the result is a real but empty
  // list, unlike the null above.
  Chain same{{{5, 5}, 1}, {{5, 5}, 1}};
  auto none = same.spline.Draw(1, 0, 0, 2);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty()) << "no samples, not even the end point";
  EXPECT_THROW(c.spline.Draw(1, 0, 0, 4), std::invalid_argument);
  EXPECT_THROW(c.spline.Draw(0, 0, 0, 2), std::invalid_argument);
}

TEST(CubicSplineTest, SubrangeUsesTangentsOfTheWholeChain) {
  // A sub-range of a curved chain follows the same curve as the whole.
  Chain c{{{0, 0}, 1}, {{10, 0}, 1}, {{20, 10}, 1}, {{30, 10}, 1}};
  auto whole = c.spline.Draw(1, 0, 0, 4);
  auto middle = c.spline.Draw(1, 0, 1, 3);
  ASSERT_TRUE(whole && middle);
  // The first segment is 10 long: its 10 samples come before the middle's.
  const size_t skip = 10;
  // The middle segment runs from (10, 0) to (20, 10), 14.14 long, which rounds up to 15 samples;
  // the end node makes 16.
  ASSERT_EQ(middle->size(), 16u);  // ceil(sqrt(200)) samples and the end node
  EXPECT_NEAR(middle->back().x, 20, 1e-5);
  EXPECT_NEAR(middle->back().y, 10, 1e-5);
  ASSERT_GT(whole->size(), skip + middle->size());
  // Leaves out the middle's last point, which was already compared with its node above.
  for (size_t k = 0; k + 1 < middle->size(); ++k) {
    EXPECT_NEAR((*middle)[k].x, (*whole)[skip + k].x, 1e-4);
    EXPECT_NEAR((*middle)[k].y, (*whole)[skip + k].y, 1e-4);
  }
}

TEST(CubicSplineTest, HairpinDropsInnerEdgePointsWhoseRibsCross) {
  // A U-turn four units wide drawn three units to the inside: the offset
  // curve loops on itself round the bend.
  Chain c{{{0, 0}, 1}, {{10, 0}, 1}, {{10, 4}, 1}, {{0, 4}, 1}};
  // The legs are 4 apart, so an offset of 3 to the left goes past the midline at 2, while the same
  // offset to the right only widens the bend. That is why the outer edge keeps all its points and
  // the inner one loses some.
  auto centre = c.spline.Draw(0.5f, 0, 0, 4);
  auto outer = c.spline.Draw(0.5f, 3, 0, 4);
  auto inner = c.spline.Draw(0.5f, -3, 0, 4);
  ASSERT_TRUE(centre && outer && inner);
  EXPECT_EQ(outer->size(), centre->size());
  EXPECT_LT(inner->size(), centre->size());
  // Without its loop the inner edge runs out along the first leg and back
  // along the second: x rises to one peak and then only falls.
  size_t peak = 0;
  for (size_t k = 1; k < inner->size(); ++k)
    if ((*inner)[k].x > (*inner)[peak].x) peak = k;
  // Any remaining piece of the loop would make x turn back a second time, which breaks one of the
  // two branches. The falling side allows 1e-5 for rounding.
  for (size_t k = 1; k < inner->size(); ++k) {
    if (k <= peak) {
      EXPECT_GT((*inner)[k].x, (*inner)[k - 1].x) << k;
    } else {
      EXPECT_LE((*inner)[k].x, (*inner)[k - 1].x + 1e-5f) << k;
    }
  }
  EXPECT_LT((*inner)[peak].x, 10.0f - 1.0f) << "no point of the loop beyond the bend";
  // The second leg runs towards -x at y = 4, where the left is -y, so the inner edge ends at y = 4
  // - 3 = 1.
  EXPECT_NEAR(inner->back().x, 0, 1e-4);
  EXPECT_NEAR(inner->back().y, 1, 1e-4);
}

TEST(CircleTest, DrawsFromStartAngleInArcSteps) {
  Geometry::Circle circle({1, 1}, 2);
  // An empty arc, with equal start and end angles, gives null and not an empty list.
  EXPECT_FALSE(circle.Draw(1, 1.0f, 1.0f));
  // The interval is measured along the arc, so on radius 2 a length of 1 is 0.5 radians. The last
  // sample is at 3.0, because the end angle itself is not added.
  auto half = circle.Draw(1, 0, Engine::FloatMath::PI);
  ASSERT_TRUE(half);
  ASSERT_EQ(half->size(), 7u);  // angles 0, 0.5, ... 3.0
  for (size_t k = 0; k < half->size(); ++k) {
    float a = 0.5f * k;
    EXPECT_NEAR((*half)[k].x, 1 + 2 * std::cos(a), 1e-5);
    EXPECT_NEAR((*half)[k].y, 1 + 2 * std::sin(a), 1e-5);
  }
}

// Angles run counter-clockwise from the first vector to the second, above 0 and up to 360. Equal
// directions therefore give 360 and not 0, and so does a zero vector.
TEST(PlanarUtilsTest, Angle) {
  struct Case {
    Vector2 a, b;
    float degrees;
  } cases[] = {
      {{1, 0}, {0, 1}, 90}, {{0, 1}, {1, 0}, 270}, {{1, 0}, {2, 0}, 360}, {{1, 0}, {-3, 0}, 180},
      {{1, 1}, {-1, 1}, 90}, {{0, 0}, {1, 0}, 360},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Utils::Angle(c.a, c.b), c.degrees, 1e-3) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
}

// The last argument decides whether mere contact counts. Without it only a proper crossing is a
// hit; with it, shared endpoints, an endpoint on the other segment and collinear overlap are hits
// too.
TEST(PlanarUtilsTest, Intersect) {
  struct Case {
    const char* what;
    Vector2 a, b, c, d;
    bool loose, strict;
  } cases[] = {
      {"shared endpoint", {0, 0}, {1, 0}, {1, 0}, {2, 1}, false, true},
      {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, true},
      {"endpoint on the other's interior", {0, 0}, {2, 0}, {1, 0}, {1, 5}, false, true},
      {"disjoint", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false, false},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, true},
      {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false, false},
      {"lines cross outside the segments", {0, 0}, {1, 1}, {3, 0}, {2, 1}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::Intersect(c.a, c.b, c.c, c.d, false), c.loose) << c.what;
    EXPECT_EQ(Utils::Intersect(c.a, c.b, c.c, c.d, true), c.strict) << c.what;
  }
}

TEST(PlanarUtilsTest, InsideBetweenCollinear) {
  Vector2 a{0, 0}, b{4, 0}, c{0, 4};
  // The triangle must be given counter-clockwise and its border does not belong to it, so the same
  // point fails once b and c are swapped.
  EXPECT_TRUE(Utils::IsInside(a, b, c, {1, 1}));
  EXPECT_FALSE(Utils::IsInside(a, b, c, {2, 0})) << "on an edge";
  EXPECT_FALSE(Utils::IsInside(a, b, c, {0, 0})) << "on a corner";
  EXPECT_FALSE(Utils::IsInside(a, b, c, {3, 3}));
  EXPECT_FALSE(Utils::IsInside(a, c, b, {1, 1})) << "clockwise triangle";
  // Only x is compared unless the segment is vertical, so a point far off the line, such as (1,
  // 9), still counts as between.
  EXPECT_TRUE(Utils::IsBetween({1, 9}, {0, 0}, {2, 0}));
  EXPECT_FALSE(Utils::IsBetween({3, 0}, {0, 0}, {2, 0}));
  EXPECT_TRUE(Utils::IsBetween({5, 1}, {0, 0}, {0, 2})) << "vertical: compared in y";
  EXPECT_FALSE(Utils::IsBetween({0, 3}, {0, 0}, {0, 2}));
  EXPECT_TRUE(Utils::IsCollinear({0, 0}, {1, 1}, {3, 3}));
  EXPECT_FALSE(Utils::IsCollinear({0, 0}, {1, 1}, {3, 3.001f}));
}

TEST(PlanarUtilsTest, ClosestPointAndIntersection) {
  Vector2 q;
  // The return value is the position along the segment, held within 0 and 1, and q receives the
  // point there. For (4, 3) on a segment of length 10 it is 0.4. A segment of no length gives 0
  // and its own point.
  EXPECT_EQ(Utils::ClosestPoint({-5, 3}, {0, 0}, {10, 0}, q), 0.0f);
  EXPECT_EQ(q, Vector2(0, 0));
  EXPECT_EQ(Utils::ClosestPoint({15, 3}, {0, 0}, {10, 0}, q), 1.0f);
  EXPECT_EQ(q, Vector2(10, 0));
  EXPECT_FLOAT_EQ(Utils::ClosestPoint({4, 3}, {0, 0}, {10, 0}, q), 0.4f);
  EXPECT_NEAR(q.x, 4, 1e-6);
  EXPECT_EQ(Utils::ClosestPoint({4, 3}, {2, 2}, {2, 2}, q), 0.0f);
  EXPECT_EQ(q, Vector2(2, 2));

  Vector2 p{9, 9};
  // The inputs are treated as endless lines: these two meet at (2, 2), outside both given pieces.
  EXPECT_TRUE(Utils::Intersection({0, 0}, {1, 1}, {4, 0}, {3, 1}, p));
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // Parallel lines return false and also overwrite the output with the origin, so callers can't
  // rely on p keeping its old value.
  EXPECT_FALSE(Utils::Intersection({0, 0}, {1, 0}, {0, 1}, {5, 1}, p));
  EXPECT_EQ(p, Vector2(0, 0));
}

TEST(PlanarUtilsTest, IntersectSelf) {
  Points square = Rect(0, 0, 4, 4);
  // Neighbouring edges always share a corner, which must not count as a crossing, or every closed
  // outline would fail.
  EXPECT_FALSE(Utils::IntersectSelf(square, true));
  EXPECT_TRUE(Utils::IntersectSelf({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, true)) << "bow tie";
  EXPECT_TRUE(Utils::IntersectSelf({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, false)) << "open bow tie";
  EXPECT_FALSE(Utils::IntersectSelf({{0, 0}, {4, 0}, {4, 4}}, false)) << "open: no closing edge";
  EXPECT_TRUE(Utils::IntersectSelf({{0, 0}, {4, 0}, {4, 4}, {2, 0}}, false)) << "touches an earlier edge";
  EXPECT_FALSE(Utils::IntersectSelf({{0, 0}, {4, 0}}, true)) << "fewer than two edges";
}

// An edge is cut in steps until less than twice the interval remains, so no tiny piece is left at
// the end. With length 5 and interval 2, the cut at 2 leaves 3, which is under 4 and stays whole.
TEST(PlanarUtilsTest, Sample) {
  struct Case {
    const char* what;
    Points input;
    float interval;
    bool loop, strip;
    Points expected;
  } cases[] = {
      {"long edge cut into steps", {{0, 0}, {5, 0}}, 1, false, false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {"last piece under twice the interval", {{0, 0}, {5, 0}}, 2, false, false, {{0, 0}, {2, 0}, {5, 0}}},
      {"strip drops a close point", {{0, 0}, {0.4f, 0}, {3, 0}}, 1, false, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"without strip it stays", {{0, 0}, {0.4f, 0}, {3, 0}}, 1, false, false, {{0, 0}, {0.4f, 0}, {1.4f, 0}, {3, 0}}},
      {"loop cuts the closing edge, no repeat",
       {{0, 0}, {3, 0}, {3, 3}},
       1,
       true,
       false,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3},
        {2.2928932f, 2.2928932f}, {1.5857865f, 1.5857865f}, {0.8786797f, 0.8786797f}}},
      {"empty", {}, 1, true, true, {}},
  };
  for (const Case& c : cases) {
    Points out = Utils::Sample(c.input, c.interval, c.loop, c.strip);
    // A wrong count ends the test here, before the loop could index past the expected points.
    ASSERT_EQ(out.size(), c.expected.size()) << c.what;
    for (size_t k = 0; k < out.size(); ++k) {
      EXPECT_NEAR(out[k].x, c.expected[k].x, 1e-4) << c.what << " #" << k;
      EXPECT_NEAR(out[k].y, c.expected[k].y, 1e-4) << c.what << " #" << k;
    }
  }
  EXPECT_THROW(Utils::Sample({{0, 0}, {1, 0}}, 0, false, false), std::invalid_argument);
}

}  // namespace
}  // namespace Varnok::Testing
