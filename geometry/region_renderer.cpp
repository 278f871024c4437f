/*
 * Manages the meshes a renderer builds: BeginRender clears the old ones, and Show stores a new one
 * and hands the holder a plain pointer to it.
 */
#include "geometry/region_renderer.h"

#include "engine/core/type_impl.h"
#include "engine/render/mesh_holder.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "geometry/mesh_building.h"
#include "geometry/region.h"

namespace Varnok::Geometry {

VARNOK_DEFINE_ABSTRACT_TYPE(RegionRenderer)

Engine::MeshHolder* RegionRenderer::BeginRender() {
  auto* holder = GetComponent<Engine::MeshHolder>();
  if (!holder) return nullptr;
  // The holder must let go first, or it would keep a pointer to a mesh freed on the next line.
  holder->SetMesh(nullptr);
  meshes_.clear();
  return holder;
}

Engine::Mesh* RegionRenderer::Show(Engine::MeshHolder& holder, const MeshData& data, std::string name) {
  meshes_.push_back(BuildMesh(data, std::move(name)));
  holder.SetMesh(meshes_.back().get());
  return meshes_.back().get();
}

std::string RegionRenderer::RegionPath() const {
  const Engine::SceneObject* owner = GetSceneObject();
  if (const Region* region = GetComponentInParent<Region>(true)) owner = region->GetSceneObject();
  return owner->GetTransform().GetPath();
}

}  // namespace Varnok::Geometry
