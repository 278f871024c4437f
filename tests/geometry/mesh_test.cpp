/*
 * Checks the mesh's validation of its input, its derived normals and bounds, and the link between
 * a mesh and its holder. Vertices are set first, because the lengths of the other arrays and the
 * range of the triangle indices are checked against them.
 */
#include <stdexcept>

#include "engine/render/mesh.h"
#include "engine/render/mesh_holder.h"
#include "tests/geometry/geometry_test_support.h"

namespace Varnok::Testing {
namespace {

using Engine::Mesh;
using Engine::Vector3;

TEST(MeshTest, RejectsDataThatDoesNotFitItsVertices) {
  Mesh mesh("quad");
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
  EXPECT_THROW(mesh.SetUVs({{0, 0}}), std::invalid_argument);
  EXPECT_THROW(mesh.SetColors({{}, {}, {}}), std::invalid_argument);
  EXPECT_THROW(mesh.SetTriangles({0, 1}), std::invalid_argument);
  // Four vertices allow the indices 0 to 3, so 4 is one past the end.
  EXPECT_THROW(mesh.SetTriangles({0, 1, 4}), std::invalid_argument);
  EXPECT_THROW(mesh.SetTriangles({0, -1, 2}), std::invalid_argument);
  mesh.SetTriangles({0, 1, 2, 0, 2, 3});
  EXPECT_EQ(mesh.TriangleCount(), 2);
  mesh.SetVertices({{0, 0, 0}});
  EXPECT_EQ(mesh.TriangleCount(), 0) << "new vertices drop the old triangles";
}

TEST(MeshTest, NormalsFollowTheWindingAndBoundsTheVertices) {
  Mesh mesh;
  // Clockwise seen from above faces up; the second triangle is wound the other way.
  mesh.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {5, 2, 5}, {6, 2, 5}, {5, 2, 6}});
  mesh.SetTriangles({0, 1, 2, 3, 4, 5});
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
  ASSERT_EQ(mesh.Normals().size(), 6u);
  EXPECT_EQ(mesh.Normals()[0], Vector3(0, 1, 0));
  // Vertex 4 belongs only to the second triangle, whose edges (1, 0, 0) and (0, 0, 1) have the
  // cross product (0, -1, 0).
  EXPECT_EQ(mesh.Normals()[4], Vector3(0, -1, 0));
  EXPECT_EQ(mesh.GetBounds().Min(), Vector3(0, 0, 0));
  EXPECT_EQ(mesh.GetBounds().Max(), Vector3(6, 2, 6));
}

TEST(MeshTest, ColoursPackToBytesAndHoldersForgetDestroyedMeshes) {
  // Channels are clamped to 0..1 before scaling: 0.5 gives 127.5 and rounds to 128, -1 gives 0 and
  // 2 gives 255.
  EXPECT_EQ(Engine::Color32::From({1, 0.5f, -1, 2}), Engine::Color32(255, 128, 0, 255));
  Engine::MeshHolder holder;
  {
    Mesh mesh;
    holder.SetMesh(&mesh);
    EXPECT_EQ(holder.GetMesh(), &mesh);
  }
  EXPECT_EQ(holder.GetMesh(), nullptr);
}

}  // namespace
}  // namespace Varnok::Testing
