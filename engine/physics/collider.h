#pragma once
// Collider: a shape on a scene object that the physics world indexes while the
// collider is enabled and its object active. Shapes follow their transform at
// once (every write to the object's or an ancestor's placement).
//
// Shape fields (center, radius, size) are read when the collider is enabled
// and whenever its transform moves; after writing them directly on an enabled
// collider call Refresh(), or use the setters.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class PhysicsWorld;

// A collider's shape in world space.
struct WorldShape {
  enum class Kind : uint8_t { Sphere, Box };
  Kind kind = Kind::Sphere;
  Vector3 center;
  float radius = 0.0f;       // sphere
  Vector3 halfExtents;       // box, along its own axes
  Quaternion rotation;       // box orientation
};

class Collider : public Behaviour {
  VARNOK_OBJECT(Collider, Behaviour)
 public:
  ~Collider() override;

  Vector3 center;  // local offset of the shape from the object's origin
  bool isTrigger = false;

  Vector3 WorldCenter() const;
  void SetCenter(Vector3 c);
  void SetIsTrigger(bool trigger);
  // Re-reads the shape fields and placement after a direct field write.
  void Refresh();

  // The shape in world space from the current fields and transform.
  virtual WorldShape ComputeWorldShape() const = 0;
  // Whether this collider's shape touches the sphere (no index, no layer test).
  bool OverlapsSphere(Vector3 centre, float radius) const;
  // Indexed by the physics world right now (enabled and active).
  bool IsRegistered() const { return slot_ >= 0; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("center", center);
    v("isTrigger", isTrigger);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  int32_t slot_ = -1;
};

}  // namespace Varnok::Engine
