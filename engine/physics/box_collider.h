#pragma once
// BoxCollider: a box of `size` centred on the collider's center. The box is
// oriented: it turns with the object's world rotation and its edges are
// scaled by the object's lossy scale, so a rotated object's box is rotated too.
#include "engine/physics/collider.h"

namespace Varnok::Engine {

class BoxCollider : public Collider {
  VARNOK_OBJECT(BoxCollider, Collider)
 public:
  Vector3 size{1, 1, 1};

  void SetSize(Vector3 s);
  WorldShape ComputeWorldShape() const override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("size", size);
  }
};

}  // namespace Varnok::Engine
