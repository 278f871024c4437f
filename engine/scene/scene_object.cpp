/*
 * Builds, searches, copies and tears down trees of scene objects. Each object owns its components
 * and the objects below it, while its Transform is a member that holds the tree links. Create and
 * Attach tell the engine at once; SceneObjectFactory only writes the data and leaves activation to
 * its caller. Clone builds the whole tree first and fills in component values in a second pass.
 * The static searches walk the loaded scenes in order, root by root, and return active objects
 * only.
 */
#include "engine/scene/scene_object.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/type_impl.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace Varnok::Engine {

VARNOK_DEFINE_ABSTRACT_TYPE(SceneObject)

SceneObject::SceneObject(std::string name) {
  name_ = std::move(name);
  transform_.sceneObject_ = this;
}

SceneObject::~SceneObject() {
  for (Transform* child : transform_.children_) {
    // Cut the link before the delete, so a child cannot walk up into a parent that is half
    // destroyed. The object's own entry in its parent's or scene's list is not removed here;
    // whoever deletes the top of a tree must see to that.
    child->LinkParent(nullptr);
    child->Touch(true);
    delete child->GetSceneObject();
  }
  transform_.children_.clear();
  for (Component* c : components_) delete c;
  components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  Engine& e = Engine::Current();
  auto* obj = new SceneObject(std::move(name));
  if (parent) {
    obj->scene_ = parent->GetSceneObject()->GetScene();
    obj->transform_.LinkParent(parent);
    obj->transform_.Touch(true);
    parent->children_.push_back(&obj->transform_);
  } else {
    obj->scene_ = &e.ActiveScene();
    e.ActiveScene().roots_.push_back(obj);
  }
  // Comes last because the active state depends on the parent, which must be linked by now.
  e.RefreshActivation(obj);
  return obj;
}

SceneObject* SceneObject::Parent() const {
  return transform_.parent_ ? transform_.parent_->GetSceneObject() : nullptr;
}

void SceneObject::SetLayer(int layer) {
  // Layer 0 in place of a bad one would quietly move the object out of
  // every layer query that found it.
  if (layer < 0 || layer > 31) {
    Log::Error(fmt::format("layer {} is outside 0..31; '{}' keeps layer {}", layer, GetName(), layer_), this);
    return;
  }
  layer_ = layer;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (Engine* e = Engine::TryCurrent()) e->RefreshActivation(this);
}

void SceneObject::Attach(Component* c) {
  c->sceneObject_ = this;
  components_.push_back(c);
  if (auto* b = dynamic_cast<Behaviour*>(c))
    if (Engine* e = Engine::TryCurrent()) e->SyncBehaviour(b);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  auto* c = static_cast<Component*>(type.create());
  Attach(c);
  return c;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
  // The transform is not in components_, so it needs its own case, and only an exact request for
  // Transform finds it.
  if (&type == &Transform::StaticType()) return const_cast<Transform*>(&transform_);
  for (Component* c : components_)
    if (!c->destroyed_ && c->GetType().IsA(type)) return c;
  return nullptr;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  return type ? GetComponent(*type) : nullptr;
}

Component* SceneObject::GetComponentInChildren(std::string_view typeName, bool includeInactive) const {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) return nullptr;
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (Component* c = GetComponent(*type)) return c;
  for (Transform* child : transform_.Children())
    if (Component* c = child->GetSceneObject()->GetComponentInChildren(typeName, includeInactive)) return c;
  return nullptr;
}

void SceneObjectFactory::CopyHeader(const SceneObject& src, SceneObject& dst, Scene* scene) {
  dst.tag_ = src.tag_;
  dst.layer_ = src.layer_;
  dst.activeSelf_ = src.activeSelf_;
  dst.scene_ = scene;
  dst.transform_.localPosition_ = src.transform_.localPosition_;
  dst.transform_.localRotation_ = src.transform_.localRotation_;
  dst.transform_.localScale_ = src.transform_.localScale_;
  // The local values were written directly, past the setters, so the stamps and the shortcut flags
  // have to be refreshed by hand.
  dst.transform_.Touch(true);
}

void SceneObjectFactory::AttachSilently(SceneObject& obj, Component* c) {
  // Unlike Attach, this does not tell the engine, so no callback is started on a half-built
  // object.
  c->sceneObject_ = &obj;
  obj.components_.push_back(c);
}

void SceneObjectFactory::AppendChild(SceneObject& parent, SceneObject& child) {
  child.transform_.parent_ = &parent.transform_;
  child.transform_.Touch(true);
  parent.transform_.children_.push_back(&child.transform_);
  child.scene_ = parent.scene_;
}

void SceneObjectFactory::AddRoot(Scene& scene, SceneObject& obj) {
  obj.scene_ = &scene;
  scene.roots_.push_back(&obj);
}

namespace {
using ComponentPairs = PooledVector<std::pair<const Component*, Component*>>;

// First pass of Clone: makes empty components and records old-to-new pairs for objects, transforms
// and components. Values wait for the second pass. A component whose type cannot be created is
// logged and left out, and the rest of the tree is still copied.
SceneObject* CloneTree(const SceneObject& src, CloneContext& ctx, ComponentPairs& pairs, Scene* scene) {
  SceneObject* copy = SceneObjectFactory::Make(src.GetName());
  SceneObjectFactory::CopyHeader(src, *copy, scene);
  ctx.Map(&src, copy);
  ctx.Map(&src.GetTransform(), &copy->GetTransform());
  for (const Component* c : src.Components()) {
    const TypeInfo& type = c->GetType();
    if (!type.create) {
      Log::Error(fmt::format("cannot copy component {}: its type has no instances", type.name), &src);
      continue;
    }
    auto* n = static_cast<Component*>(type.create());
    SceneObjectFactory::AttachSilently(*copy, n);
    ctx.Map(c, n);
    pairs.emplace_back(c, n);
  }
  for (const Transform* child : src.GetTransform().Children()) {
    SceneObject* cc = CloneTree(*child->GetSceneObject(), ctx, pairs, scene);
    SceneObjectFactory::AppendChild(*copy, *cc);
  }
  return copy;
}
}  // namespace

SceneObject* SceneObjectFactory::Clone(const SceneObject& original, Scene* scene) {
  CloneContext ctx;
  ComponentPairs pairs;
  SceneObject* copy = CloneTree(original, ctx, pairs, scene);
  // Runs after the whole tree is mapped, because a component on the root may refer to one on a
  // child whose copy is made later. Copying values during the first pass would miss that copy.
  for (auto& [s, d] : pairs) s->GetType().clone(*s, *d, ctx);
  return copy;
}

namespace {
SceneObject* FindIn(SceneObject* obj, std::string_view name) {
  if (!obj->IsActiveInHierarchy()) return nullptr;
  if (obj->GetName() == name) return obj;
  for (Transform* child : obj->GetTransform().Children())
    if (SceneObject* found = FindIn(child->GetSceneObject(), name)) return found;
  return nullptr;
}
void FindTagged(SceneObject* obj, std::string_view tag, std::vector<SceneObject*>& out, bool first) {
  // With first set, the walk ends as soon as out holds anything, so out must be empty at the
  // start.
  if (!obj->IsActiveInHierarchy() || (first && !out.empty())) return;
  if (obj->CompareTag(tag)) out.push_back(obj);
  for (Transform* child : obj->GetTransform().Children()) FindTagged(child->GetSceneObject(), tag, out, first);
}
}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  Engine& e = Engine::Current();
  size_t slash = nameOrPath.find('/');
  for (const auto& scene : e.Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (SceneObject* root : scene->GetRootObjects()) {
      if (slash == std::string_view::npos) {
        if (SceneObject* found = FindIn(root, nameOrPath)) return found;
      } else if (root->GetName() == nameOrPath.substr(0, slash)) {
        // For "A/B", slash is 1: a root named "A" is matched above and "B" is searched below it.
        // If that fails, the loop goes on, so another root with the same name gets its turn.
        Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
        // Transform::Find also returns inactive objects, so they are filtered out here.
        if (t && t->GetSceneObject()->IsActiveInHierarchy()) return t->GetSceneObject();
      }
    }
  }
  return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  for (const auto& scene : Engine::Current().Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (SceneObject* root : scene->GetRootObjects()) {
      FindTagged(root, tag, out, true);
      if (!out.empty()) return out.front();
    }
  }
  return nullptr;
}

void SceneObject::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) {
  for (const auto& scene : Engine::Current().Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (SceneObject* root : scene->GetRootObjects()) FindTagged(root, tag, out, false);
  }
}

}  // namespace Varnok::Engine
