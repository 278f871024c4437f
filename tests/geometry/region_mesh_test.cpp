/*
 * Checks how polygons with holes become body and border meshes, along with the triangulation,
 * bridging and offsetting beneath them. Many tests make an object with one renderer and a mesh
 * holder, call Render with polygons built by hand, and read the mesh back from the holder; one
 * spawns a region that renders its children on start. Meshes are judged by area and by triangle
 * direction, where clockwise faces up. Several border tests also use the texture coordinates, in
 * which v tells the two rings apart and u runs along them.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/mesh_holder.h"
#include "geometry/clipping.h"
#include "geometry/region.h"
#include "geometry/region_body.h"
#include "geometry/region_border.h"
#include "geometry/triangulator.h"
#include "geometry/utils.h"
#include "geometry/uniform_region_border.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Geometry::Contour;
using Geometry::Polygon;

// The comparisons are strict, so a point on the rectangle's edge counts as outside.
bool InsideRect(Vector2 p, float x0, float y0, float x1, float y1) {
  return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

class RegionMeshTest : public GeometryWorld {
 protected:
  // An object with the renderer type and a mesh holder.
  template <class R>
  R* Make(const std::string& fields = "") {
    // The extra fields are pasted in right after the type name, so a string that is not empty must
    // begin with a comma.
    Engine::SceneObject* obj = Spawn(R"({"name": "Land", "components": [{"type": ")" +
                                     std::string(R::StaticType().name) + "\"" + fields +
                                     R"(}, {"type": "MeshHolder"}]})");
    return obj->GetComponent<R>();
  }
  template <class R>
  static Engine::Mesh* MeshOf(R* r) {
    // The template keyword is required because the type of r depends on R; without it the < would
    // be parsed as less-than.
    return r->GetSceneObject()->template GetComponent<Engine::MeshHolder>()->GetMesh();
  }
};

TEST_F(RegionMeshTest, BodyOfSquareWithHoleLeavesTheHoleOpen) {
  // Whichever way round the hole was authored.
  for (bool reversedHole : {false, true}) {
    auto* body = Make<Geometry::RegionBody>();
    Points hole = Rect(3, 3, 7, 7);
    // Rect runs counter-clockwise, as the outline here does. With reversedHole false the hole runs
    // against the outline, with true it runs the same way, and both must give the same mesh.
    if (!reversedHole) hole = Reversed(hole);
    std::vector<Polygon> polygons = {Polygon{{Rect(0, 0, 10, 10)}, {Contour{hole}}}};
    body->Render(polygons, 1);
    Engine::Mesh* mesh = MeshOf(body);
    ASSERT_TRUE(mesh) << reversedHole;
    EXPECT_EQ(mesh->GetName(), "body");
    MeshStats stats = Measure(*mesh);
    EXPECT_NEAR(stats.area, ClipperArea(Rect(0, 0, 10, 10)) - ClipperArea(hole), 1e-4) << reversedHole;
    EXPECT_EQ(stats.counterClockwise, 0) << reversedHole;
    // The area could also come out right with the hole covered and other ground left bare, so the
    // place of each triangle is checked as well.
    for (Vector2 c : Centroids(*mesh)) EXPECT_FALSE(InsideRect(c, 3, 3, 7, 7)) << c.x << "," << c.y;
    for (const auto& n : mesh->Normals()) EXPECT_NEAR(n.y, 1, 1e-5);
  }
}

TEST_F(RegionMeshTest, BodyTriangulationCoversConcavePolygonsExactly) {
  // A comb with deep notches, a clockwise star, and several polygons at once.
  Points comb = {{0, 0}, {9, 0}, {9, 5}, {8, 5}, {8, 1}, {6, 1}, {6, 5}, {5, 5}, {5, 1}, {3, 1}, {3, 5}, {2, 5}, {2, 1}, {1, 1}, {1, 5}, {0, 5}};
  Points star;
  for (int k = 0; k < 10; ++k) {
    // The radius alternates between 5 and 2, which makes a star with five points. The negative
    // angle lets it run clockwise, while the comb runs counter-clockwise.
    float a = -k * Engine::FloatMath::PI / 5, r = k % 2 ? 2.0f : 5.0f;
    star.push_back({20 + r * std::cos(a), r * std::sin(a)});
  }
  auto* body = Make<Geometry::RegionBody>();
  std::vector<Polygon> polygons = {Polygon{{comb}, {}}, Polygon{{star}, {}}};
  body->Render(polygons, 1);
  Engine::Mesh* mesh = MeshOf(body);
  ASSERT_TRUE(mesh);
  MeshStats stats = Measure(*mesh);
  EXPECT_NEAR(stats.area, ClipperArea(comb) + ClipperArea(star), 1e-3);
  EXPECT_EQ(stats.counterClockwise, 0);
  // A simple polygon with n points splits into n - 2 triangles, so the 16 points of the comb and
  // the 10 of the star give 26 - 4 = 22.
  EXPECT_EQ(mesh->TriangleCount(), static_cast<int>(comb.size() + star.size()) - 4);
}

TEST(TriangulatorTest, AnyPositiveTurnIsAnEarAndAFlatOneIsNot) {
  // Twice the area of this triangle is 1e-40: positive, though below the
  // smallest normal float.
  Points tiny = {{0, 0}, {1e-20f, 0}, {0, 1e-20f}};
  std::vector<int> tris;
  EXPECT_TRUE(Geometry::Triangulate(tiny, tris, 5));
  ASSERT_EQ(tris.size(), 3u);
  for (int& i : tris) i -= 5;  // indices come offset by the base
  EXPECT_EQ(std::count_if(tris.begin(), tris.end(), [](int i) { return i >= 0 && i < 3; }), 3);
  // With x to the right and y up, a negative cross product means a clockwise turn, although the
  // points were given counter-clockwise.
  EXPECT_LT(Geometry::Utils::Cross(tiny[tris[1]] - tiny[tris[0]], tiny[tris[2]] - tiny[tris[0]]), 0.0f) << "clockwise";
  tris.clear();
  // Three points on one line enclose no area, so there is no ear to cut. The call reports failure
  // and leaves no partial output behind.
  EXPECT_FALSE(Geometry::Triangulate({{0, 0}, {1, 0}, {2, 0}}, tris));
  EXPECT_TRUE(tris.empty());
}

TEST_F(RegionMeshTest, HoleBlockedToTheLeftBridgesThroughItsRightmostVertex) {
  // Hole 0 spans y from 3 to 7 and hole 1 only from 4 to 6, so every level line going left from
  // hole 1 runs into hole 0. To the right the way to the outline is free.
  std::vector<Contour> holes = {Contour{Reversed(Rect(2, 3, 4, 7))}, Contour{Reversed(Rect(6, 4, 8, 6))}};
  Points outline = Rect(0, 0, 10, 10);
  // The last argument picks hole 1 as the one to bridge, and the outline is extended in place.
  ASSERT_TRUE(Geometry::RegionBody::Bridge(outline, holes, 1));
  // The bridge meets the right side of the square level with the hole's rightmost vertex.
  auto join = std::find_if(outline.begin(), outline.end(), [](Vector2 p) { return p.x == 10 && p.y > 0 && p.y < 10; });
  ASSERT_NE(join, outline.end());
  // Both right-hand corners of the hole have x = 8, so either may serve as its rightmost vertex.
  EXPECT_TRUE(join->y == 4 || join->y == 6);
  // The bridge runs out to the hole and back along the same line, so its end on the outline is
  // listed twice.
  EXPECT_EQ(std::count(outline.begin(), outline.end(), *join), 2);

  auto* body = Make<Geometry::RegionBody>();
  body->Render({Polygon{{Rect(0, 0, 10, 10)}, holes}}, 1);
  Engine::Mesh* mesh = MeshOf(body);
  ASSERT_TRUE(mesh);
  // The holes measure 2 by 4 and 2 by 2, which leaves 88 of the square's 100.
  EXPECT_NEAR(Measure(*mesh).area, 100 - 8 - 4, 1e-4);
  for (Vector2 c : Centroids(*mesh)) {
    EXPECT_FALSE(InsideRect(c, 2, 3, 4, 7));
    EXPECT_FALSE(InsideRect(c, 6, 4, 8, 6));
  }
}

TEST_F(RegionMeshTest, HoleBoxedInOnAllSidesGivesNoMesh) {
  // The first hole spans 4 to 6 both ways. The other four cover the ground to its left, right, top
  // and bottom, each wider than the hole itself, so any level or upright line from it hits one of
  // them before the outline.
  std::vector<Contour> holes = {Contour{Rect(4, 4, 6, 6)}, Contour{Rect(1, 3, 3, 7)}, Contour{Rect(7, 3, 9, 7)},
                                Contour{Rect(3, 7.5f, 7, 9)}, Contour{Rect(3, 1, 7, 2.5f)}};
  auto* body = Make<Geometry::RegionBody>();
  body->Render({Polygon{{Rect(-20, -20, 20, 20)}, {}}}, 1);
  // This render has to succeed, or the check below could not tell a mesh that was removed from one
  // that was never made.
  ASSERT_TRUE(MeshOf(body));
  body->Render({Polygon{{Rect(0, 0, 10, 10)}, holes}}, 1);
  EXPECT_FALSE(MeshOf(body)) << "the earlier mesh is gone too";
  EXPECT_TRUE(body->Meshes().empty());
}

TEST_F(RegionMeshTest, RegionRendersEveryRendererInItsActiveHierarchy) {
  Engine::SceneObject* obj = Spawn(R"({"name": "Lake",
    "components": [{"type": "Region", "sampleInterval": 0.5,
                    "polygons": [{"polygon": {"points": [[0, 0], [10, 0], [10, 10], [0, 10]]}}]}],
    "children": [
      {"name": "body", "components": [{"type": "RegionBody"}, {"type": "MeshHolder"}]},
      {"name": "shore", "components": [{"type": "RegionBorder", "width": 1}, {"type": "MeshHolder"}]},
      {"name": "hidden", "active": false, "components": [{"type": "RegionBody"}, {"type": "MeshHolder"}]},
      {"name": "bare", "components": [{"type": "RegionBody"}]}]})");
  // The region renders on start, so its children have no meshes before this step.
  Step();
  auto meshOf = [&](const char* child) {
    return obj->GetTransform().Find(child)->GetSceneObject()->GetComponent<Engine::MeshHolder>()->GetMesh();
  };
  EXPECT_TRUE(meshOf("body"));
  EXPECT_TRUE(meshOf("shore"));
  EXPECT_FALSE(meshOf("hidden"));
  // Without a mesh holder there is nowhere to show a mesh, and the renderer must cope by building
  // none.
  EXPECT_TRUE(obj->GetTransform().Find("bare")->GetSceneObject()->GetComponent<Geometry::RegionBody>()->Meshes().empty());
}

TEST_F(RegionMeshTest, InnerBorderRepeatsThePatternAWholeNumberOfTimes) {
  // A 12 x 12 hole shrunk by 1 leaves a far ring of perimeter 40: ceil(40 / 3) = 14 repeats.
  auto* border = Make<Geometry::RegionBorder>(R"(, "innerBorder": true, "width": 1, "patternLength": 3, "patternOffset": 0.25)");
  std::vector<Polygon> polygons = {Polygon{{Rect(-20, -20, 20, 20)}, {Contour{Reversed(Rect(-6, -6, 6, 6))}}}};
  border->Render(polygons, 1);
  Engine::Mesh* mesh = MeshOf(border);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->GetName(), "border");
  float farMin = 1e9f, farMax = -1e9f;
  std::vector<float> nearU;
  for (int k = 0; k < mesh->VertexCount(); ++k) {
    Vector2 uv = mesh->UVs()[k];
    // v is 1 on the far ring and 0 on the ring that follows the contour.
    if (uv.y == 1) {
      farMin = std::min(farMin, uv.x);
      farMax = std::max(farMax, uv.x);
      // The hole reaches from -6 to 6, so after shrinking by 1 the far ring reaches 5; the rest
      // allows for rounding.
      EXPECT_LE(std::fabs(mesh->Vertices()[k].x), 5.0001f);  // far ring inside the hole
    } else {
      nearU.push_back(uv.x);
    }
  }
  EXPECT_FLOAT_EQ(farMin, 0.25f);
  // u starts at the offset and gains 1 per repeat, so it ends at 0.25 + 14. A whole number of
  // repeats makes the pattern meet itself where the ring closes.
  EXPECT_FLOAT_EQ(farMax, 14.25f);
  ASSERT_FALSE(nearU.empty());
  EXPECT_FLOAT_EQ(nearU.front(), 0.25f);
  EXPECT_FLOAT_EQ(nearU.back(), 14.25f);
  EXPECT_TRUE(std::is_sorted(nearU.begin(), nearU.end()));
  // The triangles tile the band between the rings exactly, all facing up.
  MeshStats stats = Measure(*mesh);
  // The 12 by 12 hole less the 10 by 10 square inside the far ring.
  EXPECT_NEAR(stats.area, 144 - 100, 1e-3);
  EXPECT_EQ(stats.counterClockwise, 0);
  EXPECT_TRUE(mesh->Colors().empty());
}

TEST_F(RegionMeshTest, NegativePatternLengthRunsTheBorderTextureBackwards) {
  // The 40-long far ring of the hole above with patternLength -3: ceil(40 / -3) = -13 repeats.
  auto* border = Make<Geometry::RegionBorder>(R"(, "innerBorder": true, "width": 1, "patternLength": -3, "patternOffset": 0.25)");
  border->Render({Polygon{{Rect(-20, -20, 20, 20)}, {Contour{Reversed(Rect(-6, -6, 6, 6))}}}}, 1);
  Engine::Mesh* mesh = MeshOf(border);
  ASSERT_TRUE(mesh);
  std::vector<float> farU, nearU;
  // Vertices are sorted by ring and keep their order, so the first and last u of each list belong
  // to the start and the end of that ring.
  for (int k = 0; k < mesh->VertexCount(); ++k) (mesh->UVs()[k].y == 1 ? farU : nearU).push_back(mesh->UVs()[k].x);
  for (auto* ring : {&farU, &nearU}) {
    ASSERT_FALSE(ring->empty());
    EXPECT_FLOAT_EQ(ring->front(), 0.25f);
    EXPECT_FLOAT_EQ(ring->back(), 0.25f - 13);
    // Sorted when read from the back means that u never rises along the ring; it falls from 0.25
    // to -12.75.
    EXPECT_TRUE(std::is_sorted(ring->rbegin(), ring->rend()));
  }
  // The sign of the pattern length affects the texture only, and the band covers the same ground
  // as with a positive one.
  EXPECT_NEAR(Measure(*mesh).area, 144 - 100, 1e-3);
}

TEST_F(RegionMeshTest, OuterBorderFollowsTheContourEitherWayRound) {
  for (bool clockwise : {false, true}) {
    auto* border = Make<Geometry::RegionBorder>(
        R"(, "width": 1, "patternLength": 2, "useTint": true, "innerTint": "#FF0000", "outerTint": [0, 0, 1, 0.5])");
    Points square = clockwise ? Reversed(Rect(0, 0, 10, 10)) : Rect(0, 0, 10, 10);
    border->Render({Polygon{{square}, {}}}, 0.5f);
    Engine::Mesh* mesh = MeshOf(border);
    ASSERT_TRUE(mesh);
    // An offset of 1 must grow the square whichever way round it runs. The band is then the grown
    // area less the square's 100.
    auto grown = Geometry::Utils::Offset(square, 1);
    MeshStats stats = Measure(*mesh);
    EXPECT_NEAR(stats.area, ClipperArea(*grown) - 100, 0.02) << clockwise;
    EXPECT_EQ(stats.counterClockwise, 0) << clockwise;
    ASSERT_EQ(mesh->Colors().size(), static_cast<size_t>(mesh->VertexCount()));
    for (int k = 0; k < mesh->VertexCount(); ++k) {
      bool far = mesh->UVs()[k].y == 1;
      // The ring along the contour takes innerTint and the far ring outerTint, whose alpha of 0.5
      // packs to 128.
      EXPECT_EQ(mesh->Colors()[k], far ? Engine::Color32(0, 0, 255, 128) : Engine::Color32(255, 0, 0, 255));
    }
  }
}

TEST_F(RegionMeshTest, BorderWithFailedOffsetOrBadPatternBuildsNothing) {
  // The hole is only 2 by 2, so shrinking it by 5 leaves nothing and the offset fails.
  auto* border = Make<Geometry::RegionBorder>(R"(, "innerBorder": true, "width": 5)");
  border->Render({Polygon{{Rect(0, 0, 10, 10)}, {Contour{Rect(4, 4, 6, 6)}}}}, 1);
  EXPECT_FALSE(MeshOf(border));
  // A width of 0.5 does fit into the hole, so this time only the pattern length can be the reason
  // for the missing mesh.
  border->width = 0.5f;
  border->patternLength = 0;
  border->Render({Polygon{{Rect(0, 0, 10, 10)}, {Contour{Rect(4, 4, 6, 6)}}}}, 1);
  EXPECT_FALSE(MeshOf(border));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "patternLength"));
}

TEST_F(RegionMeshTest, UniformBorderIsAnEvenBandAtTwoHeights) {
  auto* border = Make<Geometry::UniformRegionBorder>(
      R"(, "offsets": [0, 1], "heights": [0.1, 0.3], "patternLength": 2, "patternOffset": 0.5)");
  border->Render({Polygon{{Reversed(Rect(0, 0, 10, 10))}, {}}}, 1);
  Engine::Mesh* mesh = MeshOf(border);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->GetName(), "border");
  Points grown = *Geometry::Utils::Offset(Rect(0, 0, 10, 10), 1);
  MeshStats stats = Measure(*mesh);
  EXPECT_NEAR(stats.area, ClipperArea(grown) - 100, 0.02);
  EXPECT_EQ(stats.counterClockwise, 0);
  EXPECT_TRUE(mesh->Colors().empty());

  // Inner ring (v = 0) at height 0.1, outer (v = 1) at 0.3; each ring's u
  // climbs from the offset to the same end: the mean of the two perimeters.
  float perimeterOut = 0;
  for (size_t k = 0; k < grown.size(); ++k) perimeterOut += Vector2::Distance(grown[k], grown[(k + 1) % grown.size()]);
  // The mean perimeter is (40 + perimeterOut) / 2, the second division by 2 is by patternLength,
  // and 0.5 is patternOffset. The repeats are not rounded to a whole number here. A common end for
  // both rings keeps the pattern in step across the band although the outer ring is longer.
  float end = 0.5f + (40 + perimeterOut) / 2 / 2;
  std::vector<float> u[2];
  for (int k = 0; k < mesh->VertexCount(); ++k) {
    // v is 0 or 1 here, so it can serve as the index of the ring.
    int ring = static_cast<int>(mesh->UVs()[k].y);
    EXPECT_FLOAT_EQ(mesh->Vertices()[k].y, ring ? 0.3f : 0.1f);
    u[ring].push_back(mesh->UVs()[k].x);
  }
  for (auto& ring : u) {
    // A square has four corners, and the ring needs a further vertex to close, because the seam
    // carries a different u at its start and at its end.
    ASSERT_GT(ring.size(), 4u);
    EXPECT_FLOAT_EQ(ring.front(), 0.5f);
    EXPECT_NEAR(ring.back(), end, 1e-3);
    EXPECT_TRUE(std::is_sorted(ring.begin(), ring.end()));
  }
}

TEST_F(RegionMeshTest, UniformBorderInsideHolesBetweenTwoShrunkLines) {
  auto* border = Make<Geometry::UniformRegionBorder>(
      R"(, "innerBorder": true, "offsets": [0.5, 1], "patternLength": 1, "tint": true, "outerTint": "#00FF00", "tileTexture": true)");
  border->Render({Polygon{{Rect(-20, -20, 20, 20)}, {Contour{Reversed(Rect(-6, -6, 6, 6))}}}}, 1);
  Engine::Mesh* mesh = MeshOf(border);
  ASSERT_TRUE(mesh);
  MeshStats stats = Measure(*mesh);
  // Offsets of 0.5 and 1 shrink the 12 by 12 hole to squares of 11 and 10, which leaves a band of
  // 121 - 100 = 21.
  EXPECT_NEAR(stats.area, 11 * 11 - 10 * 10, 1e-3);
  EXPECT_EQ(stats.counterClockwise, 0);
  ASSERT_EQ(mesh->Colors().size(), static_cast<size_t>(mesh->VertexCount()));
  EXPECT_EQ(mesh->Colors().back(), Engine::Color32(0, 255, 0));
  // Only outerTint is given, so the ring of the first offset, which comes first in the vertex
  // list, stays white.
  EXPECT_EQ(mesh->Colors().front(), Engine::Color32(255, 255, 255));
  // With tileTexture the coordinates are the ground position, in place of the ring number and the
  // distance along the ring.
  for (int k = 0; k < mesh->VertexCount(); ++k) EXPECT_EQ(mesh->UVs()[k], mesh->Vertices()[k].XZ());
}

TEST_F(RegionMeshTest, UniformBorderShowsNothingForEqualOffsetsOrFailedOffset) {
  std::vector<Polygon> polygons = {Polygon{{Rect(0, 0, 10, 10)}, {Contour{Rect(4, 4, 6, 6)}}}};
  auto* border = Make<Geometry::UniformRegionBorder>(R"(, "offsets": [0, 1])");
  border->Render(polygons, 1);
  // As in the body test, a mesh is shown first, so that the next check proves it was taken away.
  ASSERT_TRUE(MeshOf(border));
  // Two equal offsets describe a band without any width.
  border->offsets = {1, 1};
  border->Render(polygons, 1);
  EXPECT_FALSE(MeshOf(border));
  border->offsets = {0, 1};
  border->patternLength = 0;
  border->Render(polygons, 1);
  EXPECT_FALSE(MeshOf(border));
  // Neither equal offsets nor a zero pattern length is reported here, whereas RegionBorder logs an
  // error that names patternLength.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);

  border->patternLength = 1;
  border->innerBorder = true;
  // Shrinking the 2 by 2 hole by 3 leaves nothing. A failed offset, unlike the two cases above, is
  // logged as an error with the border's object as its context.
  border->offsets = {0, 3};
  border->Render(polygons, 1);
  EXPECT_FALSE(MeshOf(border));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "failed to offset"));
  EXPECT_EQ(log.records.back().context.Get(), border->GetSceneObject());
  // The region's own contours are untouched.
  EXPECT_EQ(polygons[0].holes[0].points, Rect(4, 4, 6, 6));
}

}  // namespace
}  // namespace Varnok::Testing
