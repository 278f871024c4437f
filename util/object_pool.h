#pragma once
// ObjectPool: free lists of parked copies keyed by the template they were
// copied from. A parked copy is inactive and at the root; the caller
// deactivates and unparents it before Recycle. When any scene is unloaded the
// map is emptied without destroying (the copies go with their scene).
#include <cstddef>
#include <cstdint>

#include "engine/scene/scene_object.h"

namespace Varnok {

class ObjectPool {
 public:
  // A parked copy of the template, popped as it was parked; else a new copy
  // (ObjectUtils::Instantiate, no parent). Null for a null template.
  static Engine::SceneObject* Instantiate(const Engine::SceneObject* templateObj);
  template <class T>
  static T* Instantiate(const T* templateComponent) {
    if (!templateComponent) return static_cast<T*>(NullTemplate());
    if (Engine::Object* parked = Pop(templateComponent)) {
      if (T* t = dynamic_cast<T*>(parked)) return t;
      WrongKind(parked);
    }
    return dynamic_cast<T*>(NewCopy(templateComponent));
  }
  // Parks obj (a scene object or a component) under its template.
  static void Recycle(const Engine::Object* templateObj, Engine::Object* obj);
  // Destroys every parked copy and empties the map.
  static void Clear();

  // Parked copies of a template (diagnostics, tests).
  static size_t FreeCount(const Engine::Object* templateObj);
  // Templates with parked copies.
  static size_t TemplateCount();

 private:
  static Engine::Object* Pop(const Engine::Object* templateObj);
  static Engine::Object* NewCopy(const Engine::Component* templateComponent);
  static Engine::Object* NullTemplate();
  static void WrongKind(Engine::Object* parked);
};

}  // namespace Varnok
