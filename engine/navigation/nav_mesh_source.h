#pragma once
// NavMeshSource: a component that contributes walkable areas to the
// navigation mesh of the loaded scenes. The mesh is built from every enabled
// source once a scene has loaded (before its objects wake up, so troops
// placed in the scene find it at once) and rebuilt on the next query after a
// source is enabled or disabled.
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

struct NavMeshBuildInput;

class NavMeshSource : public Behaviour {
  VARNOK_OBJECT(NavMeshSource, Behaviour)
 public:
  // Adds this source's triangles, and lowers input.cellSize (0: not set
  // yet) to the cell size it asks for. May run before the source's Awake.
  virtual void CollectAreas(NavMeshBuildInput& input) = 0;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Varnok::Engine
