#pragma once
// KinematicBody: a body moved only by code. Its position is the object's
// world position; setting it moves the object's colliders in the physics
// world at once. Colliders under one body (on its object or below it) never
// trigger each other.
#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class KinematicBody : public Behaviour {
  VARNOK_OBJECT(KinematicBody, Behaviour)
 public:
  Vector3 GetPosition() const;
  void SetPosition(Vector3 position);
  Quaternion GetRotation() const;
  void SetRotation(Quaternion rotation);
};

}  // namespace Varnok::Engine
