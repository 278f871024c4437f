#pragma once
// GraphicRaycaster: on a canvas, finds the graphics under a pointer that
// take it (raycastTarget, not behind a canvas group that lets the pointer
// through, inside every mask above them), topmost first by drawing order.
#include <vector>

#include "engine/ui/base_raycaster.h"

namespace Varnok::Engine {

class Canvas;
class RectTransform;

class GraphicRaycaster final : public BaseRaycaster {
  VARNOK_OBJECT(GraphicRaycaster, BaseRaycaster)
 public:
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) override;
  Camera* GetEventCamera() const override;
  int GetSortOrderPriority() const override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }

 private:
  Canvas* GetCanvas() const;
  std::vector<RectTransform*> masks_;
};

}  // namespace Varnok::Engine
