#pragma once
// ObjectUtils: copying and destroying scene objects, and component lookups
// that report what is missing to the error log.
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok {

class ObjectUtils {
 public:
  // A copy of obj with exactly its name; under parent (keeping the copy's
  // local position, rotation and scale) or at the root of the active scene.
  static Engine::SceneObject* Instantiate(const Engine::SceneObject* obj, Engine::Transform* parent = nullptr);
  // A copy of the component's object; returns the copy's matching component.
  template <class T>
  static T* Instantiate(const T* component, Engine::Transform* parent = nullptr) {
    if (!component) {
      MissingTemplate();
      return nullptr;
    }
    return Engine::Instantiate(*component, parent);
  }

  // The engine's destroy after `delay` seconds of game time.
  static void Destroy(Engine::Object* obj, float delay = 0.0f);

  // Engine lookups; when nothing is found "missing component: <Type>" (or
  // "... in children: ", "... in parent: ") goes to the error log with the
  // object as context, and the result is null.
  template <class T>
  static T* GetComponent(const Engine::SceneObject* obj) {
    T* c = obj ? obj->GetComponent<T>() : nullptr;
    if (!c) Missing("missing component: ", TypeName<T>(), obj);
    return c;
  }
  template <class T>
  static T* GetComponentInChildren(const Engine::SceneObject* obj, bool includeInactive = false) {
    T* c = obj ? obj->GetComponentInChildren<T>(includeInactive) : nullptr;
    if (!c) Missing("missing component in children: ", TypeName<T>(), obj);
    return c;
  }
  template <class T>
  static T* GetComponentInParent(const Engine::SceneObject* obj, bool includeInactive = false) {
    T* c = obj ? obj->GetComponentInParent<T>(includeInactive) : nullptr;
    if (!c) Missing("missing component in parent: ", TypeName<T>(), obj);
    return c;
  }
  template <class T>
  static T* GetComponent(const Engine::Component* c) { return GetComponent<T>(c ? c->GetSceneObject() : nullptr); }
  template <class T>
  static T* GetComponentInChildren(const Engine::Component* c, bool includeInactive = false) {
    return GetComponentInChildren<T>(c ? c->GetSceneObject() : nullptr, includeInactive);
  }
  template <class T>
  static T* GetComponentInParent(const Engine::Component* c, bool includeInactive = false) {
    return GetComponentInParent<T>(c ? c->GetSceneObject() : nullptr, includeInactive);
  }

  // By registered type name ("Health").
  static Engine::Component* GetComponent(const Engine::SceneObject* obj, std::string_view typeName);
  static Engine::Component* GetComponentInChildren(const Engine::SceneObject* obj, std::string_view typeName,
                                                   bool includeInactive = false);
  static Engine::Component* GetComponentInParent(const Engine::SceneObject* obj, std::string_view typeName,
                                                 bool includeInactive = false);

  // The short name of a type as messages show it ("Health").
  template <class T>
  static std::string TypeName() {
    if constexpr (Engine::EngineType<T>) return std::string(T::StaticType().name);
    else return DemangledName(typeid(T).name());
  }
  static std::string DemangledName(const char* mangled);

 private:
  static void Missing(std::string_view prefix, const std::string& type, const Engine::SceneObject* context);
  static void MissingTemplate();
};

}  // namespace Varnok
