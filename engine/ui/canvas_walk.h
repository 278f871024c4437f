#pragma once
// The graphics of one canvas in drawing order (parents first, siblings in
// order), with what the elements above each one say: the opacity of the
// canvas groups, whether they let the pointer through, and the masks that
// clip it. A nested canvas that sorts on its own is walked on its own.
// Include in sources only.
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"

namespace Varnok::Engine {

struct CanvasWalkState {
  float alpha = 1;
  bool blocksRaycasts = true;
  // Masks above, innermost last.
  std::vector<RectTransform*>* masks = nullptr;
};

namespace CanvasWalkDetail {
template <class F>
void Walk(SceneObject* o, Canvas* canvas, CanvasWalkState state, F& visit) {
  if (!o->IsActiveInHierarchy()) return;
  if (const auto* c = o->GetComponent<Canvas>(); c && c != canvas && c->IsActiveAndEnabled() && c->overrideSorting) return;
  if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->IsActiveAndEnabled()) {
    state.alpha = (g->ignoreParentGroups ? 1.0f : state.alpha) * g->alpha;
    state.blocksRaycasts = (g->ignoreParentGroups ? true : state.blocksRaycasts) && g->blocksRaycasts;
  }
  for (Component* comp : o->Components())
    if (auto* gr = dynamic_cast<Graphic*>(comp); gr && gr->IsActiveAndEnabled()) visit(*gr, state);
  bool masked = false;
  if (const auto* m = o->GetComponent<RectMask2D>(); m && m->IsActiveAndEnabled() && state.masks)
    if (auto* r = o->GetComponent<RectTransform>()) {
      state.masks->push_back(r);
      masked = true;
    }
  for (Transform* child : o->GetTransform().Children()) Walk(child->GetSceneObject(), canvas, state, visit);
  if (masked) state.masks->pop_back();
}
}  // namespace CanvasWalkDetail

// visit(Graphic&, const CanvasWalkState&) for each enabled graphic.
template <class F>
void WalkCanvas(Canvas& canvas, std::vector<RectTransform*>& masks, F&& visit) {
  masks.clear();
  CanvasWalkState state;
  state.masks = &masks;
  state.alpha = 1;
  // Groups above the canvas itself count too.
  if (const SceneObject* parent = canvas.GetSceneObject()->Parent()) {
    state.alpha = CanvasGroup::AlphaOf(parent);
    state.blocksRaycasts = CanvasGroup::BlocksRaycasts(parent);
  }
  CanvasWalkDetail::Walk(canvas.GetSceneObject(), &canvas, state, visit);
}

}  // namespace Varnok::Engine
