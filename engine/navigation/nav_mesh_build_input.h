#pragma once
// What a navigation mesh is built from: triangles in the ground plane, each
// tagged with the walkable area it belongs to, and the size of the cells the
// triangles are rasterised into.
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace Varnok::Engine {

struct NavMeshBuildInput {
  static constexpr float kDefaultCellSize = 0.2f;

  float cellSize = 0;  // 0: kDefaultCellSize
  std::vector<float> vertices;       // x, y, z per vertex; y is 0, the ground
  std::vector<int> triangles;        // index triples into vertices
  std::vector<unsigned char> areas;  // the area of each triangle

  // Adds triangles over ground points (x, z); indices refer into points.
  void AddTriangles(int area, std::span<const Vector2> points, std::span<const int> indices);
  size_t TriangleCount() const { return areas.size(); }
  size_t VertexCount() const { return vertices.size() / 3; }
};

}  // namespace Varnok::Engine
