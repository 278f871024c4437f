#pragma once
// Base of the region mesh builders: a behaviour that renders polygons into a
// mesh for the MeshHolder on its own scene object. It owns the meshes it
// built; a new render supersedes (and frees) the previous ones, and all go
// when the renderer is destroyed.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"
#include "geometry/i_polygon_renderer.h"

namespace Varnok::Engine {
class MeshHolder;
}

namespace Varnok::Geometry {

struct MeshData;

class RegionRenderer : public Engine::Behaviour, public IPolygonRenderer {
  VARNOK_OBJECT(RegionRenderer, Engine::Behaviour)
 public:
  const std::vector<std::unique_ptr<Engine::Mesh>>& Meshes() const { return meshes_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void OnDestroy() override { meshes_.clear(); }
  // The holder to render into, or null (then nothing is built). Frees the
  // meshes of earlier renders.
  Engine::MeshHolder* BeginRender();
  // Builds the mesh, keeps it and gives it to the holder.
  Engine::Mesh* Show(Engine::MeshHolder& holder, const MeshData& data, std::string name);
  // The object path of the region this renderer draws (the nearest Region on
  // its object or above), for messages; its own path when there is none.
  std::string RegionPath() const;

  std::vector<std::unique_ptr<Engine::Mesh>> meshes_;
};

}  // namespace Varnok::Geometry
