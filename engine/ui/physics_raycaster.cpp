/*
 * Turns a pointer position into a camera ray and appends one result per hit to the caller's list.
 * A missing or disabled camera, or a pointer outside its viewport, adds nothing.
 */
#include "engine/ui/physics_raycaster.h"

#include <algorithm>

#include "engine/core/type_impl.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(PhysicsRaycaster)

Camera* PhysicsRaycaster::GetEventCamera() const { return GetComponent<Camera>(); }

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
  Camera* cam = GetEventCamera();
  if (!cam || !cam->IsActiveAndEnabled()) return;
  CameraView view = cam->GetView();
  Vector3 vp = view.ScreenToViewport({eventData.position.x, eventData.position.y, 0});
  if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) return;  // outside the camera's view
  Ray ray = view.ScreenPointToRay(eventData.position);
  // Keeps at least one slot, even when maxRayIntersections is zero or negative.
  hits_.resize(static_cast<size_t>(std::max(1, maxRayIntersections)));
  // An object's layer must be in both masks to be hit.
  int n = Physics::RaycastAll(ray, cam->farClipPlane - cam->nearClipPlane, eventMask & cam->cullingMask, hits_);
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = hits_[static_cast<size_t>(i)];
    RaycastResult r;
    r.gameObject = h.collider->GetSceneObject();
    r.module = this;
    r.distance = h.distance;
    r.worldPosition = h.point;
    r.screenPosition = eventData.position;
    // Counts on from the results already in the list.
    r.index = static_cast<int>(out.size());
    out.push_back(r);
  }
}

}  // namespace Varnok::Engine
