#pragma once
// Pooled copies of timed objects (effects, buffs): a copy is taken inactive so
// that it can be set up before it is activated, and handed back detached and
// inactive under the template it was made from.
#include "engine/scene/scene_object.h"
#include "util/object_pool.h"

namespace Varnok::Combat::Effects {

// A parked copy of the template, or a new one. A new copy of an active
// template comes out active (its own fields still unset, so its OnEnable does
// nothing); it is switched off here, before any step can reach it.
template <class T>
T* TakePooledCopy(const T* templateComponent) {
  T* copy = ObjectPool::Instantiate(templateComponent);
  if (copy && copy->GetSceneObject()->IsActiveSelf()) copy->GetSceneObject()->SetActive(false);
  return copy;
}

// Deactivates the copy, moves it to the root and parks it under its template.
template <class T>
void ReturnPooledCopy(const T* templateComponent, T* copy) {
  if (!copy) return;
  Engine::SceneObject* obj = copy->GetSceneObject();
  if (obj->IsDestroying()) return;  // condemned with what it was under: cannot be kept
  obj->SetActive(false);
  if (obj->GetTransform().GetParent()) obj->GetTransform().SetParent(nullptr);
  if (templateComponent) {
    ObjectPool::Recycle(templateComponent, copy);
  } else {
    Engine::Object::Destroy(obj);  // nothing to park it under
  }
}

}  // namespace Varnok::Combat::Effects
