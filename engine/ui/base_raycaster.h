#pragma once
// BaseRaycaster: a source of things under a pointer. Canvases carry a
// GraphicRaycaster, cameras a PhysicsRaycaster; the event system asks every
// enabled raycaster and sorts what they found so the topmost comes first.
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/ui/pointer_event_data.h"

namespace Varnok::Engine {

class Camera;

class BaseRaycaster : public Behaviour {
  VARNOK_OBJECT(BaseRaycaster, Behaviour)
 public:
  // Appends what lies under the pointer's position.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) = 0;
  // The camera the results are seen through; null for overlay canvases.
  virtual Camera* GetEventCamera() const { return nullptr; }
  // Overlay canvases draw over everything: their results sort first, by
  // this priority (higher first). Others return kNoPriority.
  static constexpr int kNoPriority = -(1 << 30);
  virtual int GetSortOrderPriority() const { return kNoPriority; }

  // Enabled raycasters in the order they were enabled.
  static const std::vector<BaseRaycaster*>& All();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Orders results topmost first: overlay results by priority then depth;
// the rest by event camera depth, sorting layer, sorting order, depth,
// then distance; remaining ties keep the report order.
bool RaycastResultBefore(const RaycastResult& a, const RaycastResult& b);

}  // namespace Varnok::Engine
