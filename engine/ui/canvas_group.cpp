/*
 * Combines the enabled groups from an object up through its ancestors: alphas multiply, while a
 * single group that refuses raycasts or interaction settles the answer.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

VARNOK_DEFINE_TYPE(CanvasGroup)

namespace {
// Visits nearest first until f returns false. A group that ignores its parents is itself still
// applied before the walk ends.
template <class F>
void ForGroups(const SceneObject* obj, F&& f) {
  for (const SceneObject* o = obj; o; o = o->Parent()) {
    const CanvasGroup* g = o->GetComponent<CanvasGroup>();
    if (!g || !g->IsActiveAndEnabled()) continue;
    if (!f(*g) || g->ignoreParentGroups) return;
  }
}
}  // namespace

float CanvasGroup::AlphaOf(const SceneObject* obj) {
  float a = 1;
  ForGroups(obj, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25.
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject* obj) {
  bool blocks = true;
  ForGroups(obj, [&](const CanvasGroup& g) {
    blocks = blocks && g.blocksRaycasts;
    return blocks;
  });
  return blocks;
}

bool CanvasGroup::Interactable(const SceneObject* obj) {
  bool on = true;
  ForGroups(obj, [&](const CanvasGroup& g) {
    on = on && g.interactable;
    return on;
  });
  return on;
}

}  // namespace Varnok::Engine
