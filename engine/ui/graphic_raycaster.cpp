/*
 * Collects the graphics of one canvas that take the pointer. Each graphic the walk visits goes
 * through a row of tests, and one that passes them is appended to the caller's list with the depth
 * and sorting values it can be ordered by. Results stay in the order of the walk, after whatever
 * the list already held.
 */
#include "engine/ui/graphic_raycaster.h"

#include "engine/core/type_impl.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas_walk.h"
#include "engine/ui/rect_transform_utility.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(GraphicRaycaster)

Canvas* GraphicRaycaster::GetCanvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::GetEventCamera() const {
  Canvas* c = GetCanvas();
  return c ? c->GetEventCamera() : nullptr;
}

int GraphicRaycaster::GetSortOrderPriority() const {
  Canvas* c = GetCanvas();
  if (!c || c->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay) return kNoPriority;
  // A nested canvas without its own sorting answers with the order of its root.
  return c->overrideSorting || c->IsRootCanvas() ? c->sortingOrder : c->GetRootCanvas()->sortingOrder;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& out) {
  Canvas* canvas = GetCanvas();
  if (!canvas || !canvas->IsActiveAndEnabled()) return;
  Camera* cam = canvas->GetEventCamera();
  const Vector2 screen = eventData.position;
  int drawIndex = 0;
  const int layer = SortingLayers::ValueOf(canvas->sortingLayerName);
  WalkCanvas(*canvas, masks_, [&](Graphic& g, const CanvasWalkState& state) {
    // Counted before the tests, so graphics that refuse the pointer still use up a number: if the
    // second of three refuses, the others get depths 0 and 2.
    const int depth = drawIndex++;
    if (!g.raycastTarget || !state.blocksRaycasts) return;
    const RectTransform* rt = g.GetRectTransform();
    if (!rt) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screen, cam, local)) return;
    Rect r = rt->GetRect();
    if (local.x < r.XMin() || local.x > r.XMax() || local.y < r.YMin() || local.y > r.YMax()) return;
    for (const RectTransform* m : *state.masks)
      if (!RectTransformUtility::RectangleContainsScreenPoint(*m, screen, cam)) return;
    // Asked last, since it expects a point already known to lie inside the rectangle.
    if (!g.IsRaycastLocationValid(local)) return;
    RaycastResult res;
    res.gameObject = g.GetSceneObject();
    res.module = this;
    res.screenPosition = screen;
    res.worldPosition = g.GetTransform().TransformPoint({local.x, local.y, 0});
    res.distance = cam ? Vector3::Distance(cam->GetTransform().GetPosition(), res.worldPosition) : 0.0f;
    res.sortingLayer = layer;
    res.sortingOrder = canvas->sortingOrder;
    res.depth = depth;
    // The place in the shared list, so it also counts results added before this call.
    res.index = static_cast<int>(out.size());
    out.push_back(res);
  });
}

}  // namespace Varnok::Engine
