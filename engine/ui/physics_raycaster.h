#pragma once
// PhysicsRaycaster: on a camera's object, finds the colliders under a
// pointer along the camera's ray through it (units, towers, slots and the
// ground take clicks through their colliders).
#include <cstdint>

#include "engine/physics/physics.h"
#include "engine/ui/base_raycaster.h"

namespace Varnok::Engine {

class PhysicsRaycaster final : public BaseRaycaster {
  VARNOK_OBJECT(PhysicsRaycaster, BaseRaycaster)
 public:
  int32_t eventMask = -1;          // object layers that take pointer events
  int maxRayIntersections = 16;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) override;
  Camera* GetEventCamera() const override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("eventMask", eventMask);
    v("maxRayIntersections", maxRayIntersections);
  }

 private:
  std::vector<RaycastHit> hits_;
};

}  // namespace Varnok::Engine
