#pragma once
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace Varnok::Engine {

class SceneObject;
class Transform;

// A component belongs to exactly one scene object.
class Component : public Object {
  VARNOK_OBJECT(Component, Object)
 public:
  SceneObject* GetSceneObject() const { return sceneObject_; }
  Transform& GetTransform() const;

  // Engine lookups on the owning object (see SceneObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  template <class V>
  void Fields(V&) {}

 private:
  friend class SceneObject;
  friend class SceneObjectFactory;
  friend class Engine;
  friend class Behaviour;
  SceneObject* sceneObject_ = nullptr;
  bool destroyed_ = false;
};

}  // namespace Varnok::Engine
