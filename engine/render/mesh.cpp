/*
 * Stores the arrays of a triangle mesh, checks them as they are set, and derives normals and
 * bounds on request. Vertices go in first: the other setters check against the current vertex
 * count, and replacing the vertices empties what they stored. No setter recalculates normals or
 * bounds, so callers do that once the geometry is in place.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/type_impl.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE_NAMED(Mesh, "Varnok.Engine.Mesh")

Color32 Color32::From(Color c) {
  // lround takes halves away from zero: 0.5 becomes 127.5 and is stored as 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(FloatMath::Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  ++revision_;
  vertices_ = std::move(vertices);
  uvs_.clear();
  colors_.clear();
  // Old indices could point past the end of a shorter vertex list.
  triangles_.clear();
  normals_.clear();
}

void Mesh::SetUVs(std::vector<Vector2> uvs) {
  ++revision_;
  // An empty list is accepted and removes the coordinates.
  if (uvs.size() != vertices_.size() && !uvs.empty())
    throw std::invalid_argument("mesh '" + GetName() + "': " + std::to_string(uvs.size()) +
                                " texture coordinates for " + std::to_string(vertices_.size()) + " vertices");
  uvs_ = std::move(uvs);
}

void Mesh::SetColors(std::vector<Color32> colors) {
  ++revision_;
  if (colors.size() != vertices_.size() && !colors.empty())
    throw std::invalid_argument("mesh '" + GetName() + "': " + std::to_string(colors.size()) + " colours for " +
                                std::to_string(vertices_.size()) + " vertices");
  colors_ = std::move(colors);
}

void Mesh::SetTriangles(std::vector<int> triangles) {
  ++revision_;
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("mesh '" + GetName() + "': " + std::to_string(triangles.size()) +
                                " triangle indices, not a multiple of 3");
  // Every index is checked before the move, so a bad one leaves the previous triangles in place.
  for (int i : triangles)
    if (i < 0 || i >= static_cast<int>(vertices_.size()))
      throw std::invalid_argument("mesh '" + GetName() + "': triangle index " + std::to_string(i) + " out of range (" +
                                  std::to_string(vertices_.size()) + " vertices)");
  triangles_ = std::move(triangles);
}

void Mesh::Clear() {
  ++revision_;
  vertices_.clear();
  uvs_.clear();
  colors_.clear();
  triangles_.clear();
  normals_.clear();
  bounds_ = {};
}

void Mesh::RecalculateNormals() {
  // The indices are not checked again below; that relies on SetTriangles having checked them and
  // SetVertices dropping them.
  normals_.assign(vertices_.size(), Vector3());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Unnormalised cross product: larger faces weigh more.
    Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) {
    float m = n.Magnitude();
    // A vertex that no face uses, or only faces without area, gets a zero normal instead of a
    // division by zero.
    n = m > 0.0f ? n / m : Vector3();
  }
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: x from 2 to 6 gives centre 4 and
  // extent 2.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

}  // namespace Varnok::Engine
