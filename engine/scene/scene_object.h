#pragma once
// SceneObject: a named node of a scene with a tag, a layer, an active flag,
// a Transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace Varnok::Engine {

class Scene;

template <class T>
concept EngineType = requires { T::StaticType(); };

class SceneObject final : public Object {
  VARNOK_OBJECT(SceneObject, Object)
 public:
  // Creates an active object at the root of the active scene, or under parent.
  static SceneObject* Create(std::string name, Transform* parent = nullptr);
  ~SceneObject() override;

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene* GetScene() const { return scene_; }

  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int GetLayer() const { return layer_; }
  void SetLayer(int layer);

  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Offered to authored callback lists (engine/scene/callback_list.h).
  template <class M>
  static void Methods(M& m) {
    m("SetActive", &SceneObject::SetActive);
  }
  // Being destroyed: its OnDisable or OnDestroy callbacks are running.
  bool IsDestroying() const { return destroying_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    T* c = new T(std::forward<A>(args)...);
    Attach(c);
    return c;
  }
  Component* AddComponent(const TypeInfo& type);
  const PooledVector<Component*>& Components() const { return components_; }

  Component* GetComponent(const TypeInfo& type) const;
  Component* GetComponent(std::string_view typeName) const;
  template <class T>
  T* GetComponent() const {
    if constexpr (EngineType<T>) {
      return static_cast<T*>(GetComponent(T::StaticType()));
    } else {
      for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) return t;
      return nullptr;
    }
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (Component* c : components_)
      if (T* t = Match<T>(c)) out.push_back(t);
  }
  // Self first, then descendants depth first; only active objects unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
      if (T* t = child->GetSceneObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_.Children())
      child->GetSceneObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  // Self first, then ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->Parent()) {
      if (!includeInactive && !o->activeInHierarchy_) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  Component* GetComponentInChildren(std::string_view typeName, bool includeInactive = false) const;

  SceneObject* Parent() const;

  // Active objects of the loaded scenes: by name, or by path from a root ("A/B").
  static SceneObject* Find(std::string_view nameOrPath);
  static SceneObject* FindWithTag(std::string_view tag);
  static void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out);

 private:
  friend class Engine;
  friend class Transform;
  friend class SceneObjectFactory;
  explicit SceneObject(std::string name);
  void Attach(Component* c);
  template <class T>
  static T* Match(Component* c) {
    if constexpr (EngineType<T>) {
      return c->GetType().IsA(T::StaticType()) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  Transform transform_;
  PooledVector<Component*> components_;  // owned
  std::string tag_ = "Untagged";
  Scene* scene_ = nullptr;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

// Builds object trees without running life-cycle callbacks: for the content
// loader and cloning, which activate the finished tree once.
class SceneObjectFactory {
 public:
  static SceneObject* Make(std::string name) { return new SceneObject(std::move(name)); }
  static void CopyHeader(const SceneObject& src, SceneObject& dst, Scene* scene);
  static void SetActiveSelf(SceneObject& obj, bool active) { obj.activeSelf_ = active; }
  static void SetScene(SceneObject& obj, Scene* scene) { obj.scene_ = scene; }
  static void AttachSilently(SceneObject& obj, Component* c);
  static void AppendChild(SceneObject& parent, SceneObject& child);
  static void AddRoot(Scene& scene, SceneObject& obj);
  // A deep copy, not yet placed anywhere: references into the copied tree
  // point at the copies, others are kept; the copy keeps the name.
  static SceneObject* Clone(const SceneObject& original, Scene* scene);
};

template <class T>
T* Component::GetComponent() const {
  return sceneObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return sceneObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return sceneObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace Varnok::Engine
