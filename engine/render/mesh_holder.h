#pragma once
// MeshHolder: the component that carries the mesh of its scene object for
// rendering. It only references the mesh; the builder owns it.
#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace Varnok::Engine {

class MeshHolder final : public Component {
  VARNOK_OBJECT(MeshHolder, Component)
 public:
  // Null when none was given or the mesh was destroyed since.
  Mesh* GetMesh() const { return mesh_.Get(); }
  void SetMesh(Mesh* mesh) { mesh_ = mesh; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 private:
  Ref<Mesh> mesh_;
};

}  // namespace Varnok::Engine
