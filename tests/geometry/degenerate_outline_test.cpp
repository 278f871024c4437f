// Outlines that touch themselves: repeated points, zero-area spikes, a vertex
// resting on another edge, and the hole rings the clipper returns. Their
// region bodies must cover exactly the polygon, whichever way they run.
#include <clipper.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh_holder.h"
#include "geometry/clipping.h"
#include "geometry/region.h"
#include "geometry/region_body.h"
#include "geometry/triangulator.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Geometry::Contour;
using Geometry::Polygon;

struct OutlineCase {
  const char* name;
  Points outline;
  double area;
};

const OutlineCase kTouchingOutlines[] = {
    {"spike out", {{10, 0}, {16, 0}, {16, 6}, {13, 6}, {13, 9}, {13, 6}, {10, 6}}, 36},
    {"spike in", {{10, 0}, {16, 0}, {16, 6}, {13, 6}, {13, 3}, {13, 6}, {10, 6}}, 36},
    {"figure eight", {{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}, {0, 4}}, 32},
    {"notch touching the far edge", {{0, 0}, {10, 0}, {10, 8}, {6, 8}, {5, 0}, {4, 8}, {0, 8}}, 72},
    {"repeated points and a collinear run", {{0, 0}, {2, 0}, {2, 0}, {4, 0}, {6, 0}, {6, 3}, {6, 3}, {0, 3}}, 18},
    {"spike along an edge", {{0, 0}, {8, 0}, {5, 0}, {5, 0}, {9, 0}, {9, 4}, {0, 4}}, 36},
};

Points Mirrored(Points p) {
  for (Vector2& v : p) v.x = -v.x;
  return p;
}

class DegenerateOutlineTest : public GeometryWorld {
 protected:
  Engine::Mesh* RenderBody(const std::vector<Polygon>& polygons) {
    Engine::SceneObject* obj = Spawn(R"({"name": "Land", "components": [{"type": "RegionBody"}, {"type": "MeshHolder"}]})");
    obj->GetComponent<Geometry::RegionBody>()->Render(polygons, 1);
    return obj->GetComponent<Engine::MeshHolder>()->GetMesh();
  }

  void ExpectExactCover(const std::vector<Polygon>& polygons, const std::string& what) {
    Engine::CapturingLogSink warnings;
    Engine::Mesh* mesh = RenderBody(polygons);
    ASSERT_TRUE(mesh) << what;
    MeshStats stats = Measure(*mesh);
    double area = PolygonsArea(polygons);
    EXPECT_NEAR(stats.area, area, 1e-6 * area) << what;
    EXPECT_EQ(stats.counterClockwise, 0) << what;
    EXPECT_LT(CoverageError(*mesh, polygons), 1e-6 * area) << what;
    EXPECT_EQ(warnings.Count(Engine::LogLevel::Warning), 0u) << what;
  }
};

TEST_F(DegenerateOutlineTest, TouchingOutlinesAreCoveredExactlyEveryWayRound) {
  for (const OutlineCase& c : kTouchingOutlines) {
    ASSERT_NEAR(ClipperArea(c.outline), c.area, 1e-9) << c.name;
    const std::pair<const char*, Points> variants[] = {{"as written", c.outline},
                                                       {"reversed", Reversed(c.outline)},
                                                       {"mirrored", Mirrored(c.outline)},
                                                       {"mirrored and reversed", Reversed(Mirrored(c.outline))}};
    for (const auto& [how, outline] : variants)
      ExpectExactCover({Polygon{{outline}, {}}}, std::string(c.name) + ", " + how);
  }
}

TEST_F(DegenerateOutlineTest, HoleTouchingItsOutlineIsLeftOpen) {
  // A square hole whose corner rests on the outline's edge, and one whose
  // side runs along a notch.
  Points outline = Rect(0, 0, 10, 10);
  ExpectExactCover({Polygon{{outline}, {Contour{Reversed(Rect(0, 4, 3, 7))}}}}, "hole on the edge");
  ExpectExactCover({Polygon{{outline}, {Contour{{{5, 0}, {7, 2}, {5, 4}, {3, 2}}}}}}, "hole touching at a vertex");
}

// The region of a square with a hole and an island in the hole, exclusive-ored
// with a ring (a square annulus) that crosses the hole: the clipper's plain
// result is a hole ring that passes through eight points twice.
struct XorFixture {
  std::vector<Polygon> region = {Polygon{{Rect(0, 0, 20, 20)}, {Contour{Reversed(Rect(5, 5, 15, 15))}}},
                                 Polygon{{Rect(8, 8, 12, 12)}, {}}};
  Points ring = {{6, 6}, {19, 6}, {19, 19}, {6, 19}, {6, 6}, {9, 9}, {9, 16}, {16, 16}, {16, 9}, {9, 9}};

  std::vector<Polygon> Clip(bool strictlySimple) const {
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(strictlySimple);
    for (const Polygon& p : region) {
      clipper.AddPath(Geometry::Utils::ToIntPoints(p.polygon.points), ClipperLib::ptSubject, true);
      for (const Contour& h : p.holes) clipper.AddPath(Geometry::Utils::ToIntPoints(h.points), ClipperLib::ptSubject, true);
    }
    clipper.AddPath(Geometry::Utils::ToIntPoints(ring), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctXor, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    std::vector<Polygon> out;
    Geometry::Utils::ParsePolygons(tree, out);
    return out;
  }
};

size_t MostRepeatedPoints(const std::vector<Polygon>& polygons) {
  size_t most = 0;
  auto count = [&most](const Points& ring) {
    size_t repeats = 0;
    for (size_t i = 0; i < ring.size(); ++i)
      for (size_t j = i + 1; j < ring.size(); ++j) repeats += ring[i].x == ring[j].x && ring[i].y == ring[j].y;
    most = std::max(most, repeats);
  };
  for (const Polygon& p : polygons) {
    count(p.polygon.points);
    for (const Contour& h : p.holes) count(h.points);
  }
  return most;
}

TEST_F(DegenerateOutlineTest, XorOfARingAcrossAHoleWithAnIsland) {
  XorFixture fx;
  std::vector<Polygon> plain = fx.Clip(false);
  ASSERT_EQ(MostRepeatedPoints(plain), 8u);
  ExpectExactCover(plain, "clipper result");
  // The region's own Xor gives that result, and the strictly simple form
  // of it is covered exactly too.
  auto* region = Spawn(R"({"name": "Lake", "components": [{"type": "Region"}]})")->GetComponent<Geometry::Region>();
  region->polygons = fx.region;
  region->Xor(fx.ring);
  EXPECT_NEAR(PolygonsArea(region->polygons), PolygonsArea(plain), 1e-6);
  ExpectExactCover(region->polygons, "region xor");
  ExpectExactCover(fx.Clip(true), "strictly simple clipper result");
}

TEST_F(DegenerateOutlineTest, RandomRegionEditsAreCoveredExactly) {
  // A square with a few rectangular holes, edited by a square ring or a
  // star-shaped polygon with each of the four operations: the results touch
  // themselves in many ways. Each gets a mesh that covers it exactly, or (a
  // hole boxed in by the others) no mesh and a warning.
  Engine::Random rng(7);
  auto pick = [&rng](int n) { return static_cast<float>(rng.Range(0, n)); };
  int meshes = 0;
  for (int round = 0; round < 300; ++round) {
    auto* region = Spawn(R"({"name": "Field", "components": [{"type": "Region"}]})")->GetComponent<Geometry::Region>();
    region->polygons = {Polygon{{Rect(0, 0, 20, 20)}, {}}};
    for (int h = 1 + rng.Range(0, 3); h > 0; --h) {
      float x = 1 + pick(14), y = 1 + pick(14);
      region->Scissor(Rect(x, y, std::min(19.0f, x + 2 + pick(5)), std::min(19.0f, y + 2 + pick(5))));
    }
    Points edit;
    if (round % 2 == 0) {
      float a = pick(12), b = a + 3 + pick(8), w = 1 + pick(3);
      edit = {{a, a}, {b, a}, {b, b}, {a, b}, {a, a}, {a + w, a + w}, {a + w, b - w}, {b - w, b - w}, {b - w, a + w}, {a + w, a + w}};
    } else {
      int n = 3 + rng.Range(0, 12);
      float cx = 4 + pick(12), cy = 4 + pick(12);
      for (int k = 0; k < n; ++k) {
        float angle = 2 * Engine::FloatMath::PI * static_cast<float>(k) / static_cast<float>(n), r = 1 + pick(8);
        edit.push_back({std::round(cx + r * std::cos(angle)), std::round(cy + r * std::sin(angle))});
      }
    }
    switch (round % 4) {
      case 0: region->Join(edit); break;
      case 1: region->Scissor(edit); break;
      case 2: region->Intersect(edit); break;
      default: region->Xor(edit); break;
    }
    Engine::CapturingLogSink warnings;
    Engine::Mesh* mesh = RenderBody(region->polygons);
    double area = PolygonsArea(region->polygons);
    if (!mesh || area == 0) {
      EXPECT_TRUE(area == 0 || warnings.Contains(Engine::LogLevel::Warning, "cannot be joined")) << "round " << round;
      continue;
    }
    ++meshes;
    EXPECT_NEAR(Measure(*mesh).area, area, 1e-6 * area) << "round " << round;
    EXPECT_LT(CoverageError(*mesh, region->polygons), 1e-6 * area) << "round " << round;
  }
  EXPECT_GT(meshes, 250);
}

TEST_F(DegenerateOutlineTest, WarningNamesTheRegionAndTheProblem) {
  // The body renders on a child of the region; the warning names the region.
  Engine::SceneObject* map = Spawn(R"({"name": "Map", "children": [{"name": "Lake", "components": [{"type": "Region"}],
      "children": [{"name": "Water", "components": [{"type": "RegionBody"}, {"type": "MeshHolder"}]}]}]})");
  auto* region = map->GetTransform().Find("Lake")->GetSceneObject()->GetComponent<Geometry::Region>();
  region->polygons = {Polygon{{{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, {}}};
  Engine::CapturingLogSink warnings;
  region->Render();
  EXPECT_TRUE(warnings.Contains(Engine::LogLevel::Warning,
                           "region 'Map/Lake': polygon 0 could not be fully triangulated: its edges cross at (2, 2)"))
      << (warnings.records.empty() ? "" : warnings.records.back().message);
}

TEST(TriangulatorTest, ProblemsAreDescribedInWords) {
  EXPECT_EQ(Geometry::DescribeOutlineProblem(Rect(0, 0, 1, 1)), "");
  EXPECT_EQ(Geometry::DescribeOutlineProblem(kTouchingOutlines[2].outline), "");
  EXPECT_EQ(Geometry::DescribeOutlineProblem({{0, 0}, {4, 4}, {4, 0}, {0, 4}}), "its edges cross at (2, 2)");
  EXPECT_EQ(Geometry::DescribeOutlineProblem({{0, 0}, {1, 0}, {2, 0}}), "it has no area");
}

}  // namespace
}  // namespace Varnok::Testing
