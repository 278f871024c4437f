#pragma once
// CanvasGroup: fades and locks a part of an interface. Its alpha multiplies
// the opacity of every graphic below it; when it does not block raycasts
// the pointer passes through them; when it is not interactable the
// controls below it take no input. Groups nest unless one ignores its
// parents' groups.
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {

class CanvasGroup final : public Behaviour {
  VARNOK_OBJECT(CanvasGroup, Behaviour)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
  void SetBlocksRaycasts(bool b) { blocksRaycasts = b; }
  void SetInteractable(bool b) { interactable = b; }

  // The combined effect of the groups over obj (itself included).
  static float AlphaOf(const SceneObject* obj);
  static bool BlocksRaycasts(const SceneObject* obj);
  static bool Interactable(const SceneObject* obj);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }
  template <class M>
  static void Methods(M& m) {
    m("SetAlpha", &CanvasGroup::SetAlpha);
    m("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    m("SetInteractable", &CanvasGroup::SetInteractable);
  }
};

}  // namespace Varnok::Engine
