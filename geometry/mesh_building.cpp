/*
 * Turns plain vertex and triangle lists into a mesh ready to show, and looks up the child objects
 * that receive such meshes.
 */
#include "geometry/mesh_building.h"

#include "engine/scene/scene_object.h"

namespace Varnok::Geometry {

std::unique_ptr<Engine::Mesh> BuildMesh(const MeshData& data, std::string name) {
  auto mesh = std::make_unique<Engine::Mesh>(std::move(name));
  mesh->SetVertices(data.vertices);
  mesh->SetUVs(data.uvs);
  mesh->SetColors(data.colors);
  mesh->SetTriangles(data.triangles);
  // Normals and bounds are worked out from the geometry, so both calls must follow the setters.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  mesh->SetDontSave(true);
  return mesh;
}

Engine::SceneObject* FindDirectChild(const Engine::SceneObject& obj, std::string_view name) {
  // Grandchildren are not searched, and the first of several children with the same name wins.
  for (Engine::Transform* child : obj.GetTransform().Children())
    if (child->GetSceneObject()->GetName() == name) return child->GetSceneObject();
  return nullptr;
}

}  // namespace Varnok::Geometry
