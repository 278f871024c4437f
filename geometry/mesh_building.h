#pragma once
// Shared steps of the mesh builders: ground-plane points become vertices
// (x, h, y), and a finished mesh gets its normals, bounds and run-time flag.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "geometry/points.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::Geometry {

struct MeshData {
  std::vector<Engine::Vector3> vertices;
  std::vector<Engine::Vector2> uvs;
  std::vector<Engine::Color32> colors;  // empty: no colours
  std::vector<int> triangles;
  void Clear() {
    vertices.clear();
    uvs.clear();
    colors.clear();
    triangles.clear();
  }
};

inline Engine::Vector3 ToVertex(Engine::Vector2 p, float height = 0.0f) { return {p.x, height, p.y}; }

// A finished mesh from the data, named, with normals and bounds.
std::unique_ptr<Engine::Mesh> BuildMesh(const MeshData& data, std::string name);

// The direct child of obj with that name, or null.
Engine::SceneObject* FindDirectChild(const Engine::SceneObject& obj, std::string_view name);

}  // namespace Varnok::Geometry
