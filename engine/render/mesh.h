#pragma once
// Mesh: triangle data built at run time (terrain, roads, borders). It keeps
// everything a renderer needs: positions, one set of texture coordinates,
// optional per-vertex colours, index triples, and the normals and bounds
// recalculated from them. Meshes are owned by whoever built them; holders
// reference them through Ref<Mesh>, which reads null once the mesh is gone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

// A colour packed into four bytes.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  // Channels clamped to [0, 1] and rounded to the nearest byte.
  static Color32 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  constexpr bool operator==(const Color32&) const = default;
};

// Axis-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
};

class Mesh final : public Object {
  VARNOK_OBJECT(Mesh, Object)
 public:
  Mesh() = default;
  explicit Mesh(std::string name) { SetName(std::move(name)); }

  // Replacing the vertices drops the triangles, texture coordinates, colours
  // and normals of the old ones.
  void SetVertices(std::vector<Vector3> vertices);
  // One entry per vertex; throws std::invalid_argument otherwise.
  void SetUVs(std::vector<Vector2> uvs);
  void SetColors(std::vector<Color32> colors);
  // Index triples into the vertices; throws std::invalid_argument when the
  // count is not a multiple of three or an index is out of range.
  void SetTriangles(std::vector<int> triangles);
  void Clear();

  // Normals: the area-weighted sum of the faces around each vertex,
  // normalised; a triangle (a, b, c) faces along (b - a) x (c - a).
  void RecalculateNormals();
  void RecalculateBounds();

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector2>& UVs() const { return uvs_; }
  const std::vector<Color32>& Colors() const { return colors_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const Bounds& GetBounds() const { return bounds_; }
  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  // Moves with every change of vertices, texture coordinates, colours or
  // triangles: renderers keep what they derived from a mesh until it moves.
  uint64_t Revision() const { return revision_; }

  // Built at run time: never written back with the scene.
  bool IsDontSave() const { return dontSave_; }
  void SetDontSave(bool v) { dontSave_ = v; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uvs_;
  std::vector<Color32> colors_;
  std::vector<int> triangles_;
  std::vector<Vector3> normals_;
  Bounds bounds_;
  bool dontSave_ = false;
  uint64_t revision_ = 0;
};

}  // namespace Varnok::Engine
