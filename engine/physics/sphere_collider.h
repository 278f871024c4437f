#pragma once
// SphereCollider: a sphere of `radius` around the collider's center. The
// world radius is scaled by the largest absolute axis of the object's lossy scale.
#include "engine/physics/collider.h"

namespace Varnok::Engine {

class SphereCollider : public Collider {
  VARNOK_OBJECT(SphereCollider, Collider)
 public:
  float radius = 0.5f;

  void SetRadius(float r);
  WorldShape ComputeWorldShape() const override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("radius", radius);
  }
};

}  // namespace Varnok::Engine
