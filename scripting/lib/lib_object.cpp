// API.Object: the script library Varnok.Lua.LibObject, scene objects.
// Objects that name a placement node resolve as Utils::GetTransform does.
#include <fmt/format.h>

#include <string>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"
#include "scripting/trigger.h"
#include "util/object_pool.h"

namespace Varnok::Lua {

namespace {

// Accepts null, so the missing parent of a root object comes out as nil and not as an error.
Engine::SceneObject* Owner(Engine::Transform* t) { return t ? t->GetSceneObject() : nullptr; }

bool NameMatches(const std::string& name, std::string_view wanted, bool partial) {
  // The comparison is case-sensitive. A partial search for "ord" finds "Sword", and an empty
  // partial name matches the first object visited.
  return partial ? name.find(wanted) != std::string::npos : name == wanted;
}

// Depth first, the node itself first; inactive subtrees only when asked.
Engine::SceneObject* FindInTree(Engine::Transform& node, std::string_view name, bool includeInactive, bool partial) {
  Engine::SceneObject* so = node.GetSceneObject();
  // The test covers the whole hierarchy, so starting below an inactive ancestor finds nothing at
  // once.
  if (!includeInactive && !so->IsActiveInHierarchy()) return nullptr;
  // The starting node is a candidate too: FindChild with the object's own name returns the object
  // itself.
  if (NameMatches(so->GetName(), name, partial)) return so;
  // A branch is searched to its end before the next sibling. With A holding B and C, and B holding
  // D, the order is A, B, D, C, so a deep match in an early branch beats a shallow one in a later
  // branch.
  for (Engine::Transform* child : node.Children())
    if (Engine::SceneObject* found = FindInTree(*child, name, includeInactive, partial)) return found;
  return nullptr;
}

Engine::Vector3 Vec(float x, float y, float z) { return Engine::Vector3{x, y, z}; }

// Euler angles in degrees, as the scripts give them.
Engine::Quaternion Rotation(float x, float y, float z) { return Engine::Quaternion::Euler(x, y, z); }

}  // namespace

// The functions behind API.Object. They take any engine object and resolve it first: the Require
// helpers are used where an object is needed, and the plain Utils lookups where nil is allowed.
// Returned pointers are borrowed from the scene, and a search that finds nothing returns null.
class LibObject {
 public:
  static Engine::SceneObject* NewSceneObject() { return Engine::SceneObject::Create("New Game Object"); }

  static bool GetActiveSelf(Engine::Object* obj) { return RequireSceneObject(obj).IsActiveSelf(); }
  static bool GetActiveInHierarchy(Engine::Object* obj) { return RequireSceneObject(obj).IsActiveInHierarchy(); }

  // A component stands for its scene object here as everywhere; nil (or an
  // object already gone) does nothing.
  static void Destroy(Engine::Object* obj) {
    if (Engine::SceneObject* so = Utils::GetSceneObject(obj)) Engine::Object::Destroy(so);
  }
  // The script name Destroy covers this one and the version without a delay; the binding picks
  // between them by the arguments.
  static void DestroyAfter(Engine::Object* obj, float delay) {
    if (Engine::SceneObject* so = Utils::GetSceneObject(obj)) Engine::Object::Destroy(so, delay);
  }

  static Engine::SceneObject* Find(LuaString objectName) {
    return Engine::SceneObject::Find(RequireString(objectName, "objectName"));
  }
  static Engine::SceneObject* FindWithTag(LuaString objectTag) {
    return Engine::SceneObject::FindWithTag(RequireString(objectTag, "objectTag"));
  }

  static Engine::SceneObject* FindChild(Engine::Object* obj, LuaString childName, bool includeInactive, bool partialName) {
    std::string_view name = RequireString(childName, "childName");
    return FindInTree(RequireTransform(obj), name, includeInactive, partialName);
  }

  static LuaTable FindAllImmediateChildren(Engine::Object* obj, bool includeInactive) {
    Engine::Transform& t = RequireTransform(obj);
    LuaTable result = LuaBehaviour::NewLuaTable();
    // Counts only the children that are kept, so the list has no holes: with A active, B inactive
    // and C active the result is 1 = A, 2 = C.
    int64_t k = 0;
    for (Engine::Transform* child : t.Children()) {
      Engine::SceneObject* so = child->GetSceneObject();
      // Looks at the child's own flag, not at its ancestors, so active children of an inactive
      // parent are listed. FindChild would skip them.
      if (!includeInactive && !so->IsActiveSelf()) continue;
      result.Set(++k, static_cast<const Engine::Object*>(so));
    }
    return result;
  }

  // Nearest by ground (x, z); on equal distances the later sibling wins.
  static Engine::SceneObject* GetNearestChild(Engine::Object* obj, float posx, float posy, bool includeInactive) {
    Engine::Transform& t = RequireTransform(obj);
    Engine::SceneObject* best = nullptr;
    // Has a meaning only once best is set; the test on best below keeps this zero from being
    // compared.
    float bestDistance = 0.0f;
    for (Engine::Transform* child : t.Children()) {
      Engine::SceneObject* so = child->GetSceneObject();
      if (!includeInactive && !so->IsActiveSelf()) continue;
      Engine::Vector3 p = child->GetPosition();
      // The script's second coordinate, posy, is matched against the world z; height plays no
      // part.
      float dx = p.x - posx, dz = p.z - posy;
      // The squared distance is enough to rank the children and saves a square root. From (2, 3)
      // to a child at x 5, z 7 the differences are 3 and 4, so d is 25.
      float d = dx * dx + dz * dz;
      // The first candidate is taken whatever its distance. After that, <= rather than < is what
      // lets a later sibling win a tie.
      if (!best || d <= bestDistance) {
        best = so;
        bestDistance = d;
      }
    }
    return best;
  }

  static Engine::SceneObject* FindParent(Engine::Object* obj, LuaString parentName, bool includeInactive) {
    std::string_view name = RequireString(parentName, "parentName");
    // The walk begins at the object itself, so an object that bears the wanted name is its own
    // answer.
    for (Engine::Transform* t = &RequireTransform(obj); t; t = t->GetParent()) {
      Engine::SceneObject* so = t->GetSceneObject();
      // An inactive object is passed over but the climb goes on, because an ancestor above it may
      // still be active.
      if (!includeInactive && !so->IsActiveInHierarchy()) continue;
      if (so->GetName() == name) return so;
    }
    return nullptr;
  }

  static Engine::SceneObject* GetParent(Engine::Object* obj) { return Owner(RequireTransform(obj).GetParent()); }
  // Keeps the local position, rotation and scale values; nil: to the root.
  static void SetParent(Engine::Object* obj, Engine::Object* parent) {
    // The plain lookup is used for the parent, not RequireTransform, since nil is a valid argument
    // here.
    RequireTransform(obj).SetParent(Utils::GetTransform(parent), false);
  }
  static void SetAsFirstSibling(Engine::Object* obj) { RequireTransform(obj).SetAsFirstSibling(); }
  static void SetAsLastSibling(Engine::Object* obj) { RequireTransform(obj).SetAsLastSibling(); }
  static void SetSiblingIndex(Engine::Object* obj, int32_t index) { RequireTransform(obj).SetSiblingIndex(index); }
  static int32_t GetSiblingIndex(Engine::Object* obj) { return RequireTransform(obj).GetSiblingIndex(); }

  // "/Root/Parent/Object".
  static std::string GetHierarchy(Engine::Object* obj) { return "/" + RequireTransform(obj).GetPath(); }

  // A copy under `parent`'s node keeping the source's name and local values,
  // activated.
  static Engine::SceneObject* Instantiate(Engine::Object* obj, Engine::Object* parent) {
    // Copy leaves the active flag alone, so a copy of an inactive template would stay hidden
    // without the next line.
    Engine::SceneObject* copy = Copy(obj, parent);
    copy->SetActive(true);
    return copy;
  }
  static Engine::SceneObject* InstantiateAt(Engine::Object* obj, Engine::Object* parent, Engine::Object* position) {
    // The position is read before copying: if the position object is bad, the error comes before a
    // stray copy has been added to the scene.
    Engine::Vector3 at = RequireTransform(position, "position").GetPosition();
    Engine::SceneObject* copy = Copy(obj, parent);
    // Placed before it is activated, so a copy of an inactive source is already in its place when
    // it becomes active.
    copy->GetTransform().SetPosition(at);
    copy->SetActive(true);
    return copy;
  }
  static Engine::SceneObject* InstantiateAt2(Engine::Object* obj, Engine::Object* parent, float x, float y, float z) {
    Engine::SceneObject* copy = Copy(obj, parent);
    // This is a world position, so the parent's own offset does not shift it.
    copy->GetTransform().SetPosition(Vec(x, y, z));
    copy->SetActive(true);
    return copy;
  }

  static LuaTable GetPosition(Engine::Object* obj) { return PointTable(RequireTransform(obj).GetPosition()); }
  static LuaTable GetLocalPosition(Engine::Object* obj) { return PointTable(RequireTransform(obj).GetLocalPosition()); }
  static void SetPosition(Engine::Object* obj, Engine::Object* position) {
    // Copies the world position, so both objects end up at the same point whatever their parents
    // are.
    RequireTransform(obj).SetPosition(RequireTransform(position, "position").GetPosition());
  }
  static void SetPosition2(Engine::Object* obj, float x, float y, float z) { RequireTransform(obj).SetPosition(Vec(x, y, z)); }
  static void SetLocalPosition(Engine::Object* obj, Engine::Object* position) {
    // Copies the local numbers, not the place: a source at local (1, 0, 0) puts the object at (1,
    // 0, 0) relative to its own parent, which may be somewhere else in the world.
    RequireTransform(obj).SetLocalPosition(RequireTransform(position, "position").GetLocalPosition());
  }
  static void SetLocalPosition2(Engine::Object* obj, float x, float y, float z) {
    RequireTransform(obj).SetLocalPosition(Vec(x, y, z));
  }
  static void SetScale(Engine::Object* obj, float x, float y, float z) { RequireTransform(obj).SetLocalScale(Vec(x, y, z)); }
  static void SetRotation(Engine::Object* obj, float x, float y, float z) {
    // Relative to the parent, whereas SetGlobalRotation below sets the rotation in world space.
    RequireTransform(obj).SetLocalRotation(Rotation(x, y, z));
  }
  static void SetGlobalRotation(Engine::Object* obj, float x, float y, float z) {
    RequireTransform(obj).SetRotation(Rotation(x, y, z));
  }

  static void SetComponentEnabled(Engine::Object* obj, LuaString type, bool enable) {
    Engine::SceneObject& so = RequireSceneObject(obj);
    std::string_view typeName = RequireString(type, "type");
    Engine::Component* c = so.GetComponent(typeName);
    // A wrong type name is reported with the object's name, so the script's author can tell which
    // object lacked the component.
    if (!c) throw ScriptError(fmt::format("'{0}' has no component of type '{1}'", so.GetName(), typeName));
    // Only components derived from Behaviour have an enabled flag to set. Other kinds are found by
    // the lookup above but end in the second error.
    auto* b = dynamic_cast<Engine::Behaviour*>(c);
    if (!b) throw ScriptError(fmt::format("the component '{0}' of '{1}' cannot be enabled or disabled", typeName, so.GetName()));
    b->SetEnabled(enable);
  }

  static Engine::SceneObject* GetById(int32_t objectId) {
    // The id belongs to a Trigger, not to the scene object, so only objects with a trigger can be
    // found this way. An unknown id gives nil.
    Trigger* t = Trigger::GetById(objectId);
    return t ? t->GetSceneObject() : nullptr;
  }
  // The counterpart of GetById: the number returned here is the one that function looks up. The
  // object must have a trigger.
  static int32_t GetTriggerId(Engine::Object* obj) { return RequireTrigger(obj).GetId(); }
  static std::string GetSceneName(Engine::Object* obj) {
    Engine::Scene* scene = RequireSceneObject(obj).GetScene();
    // An object that belongs to no scene gives an empty name, not an error.
    return scene ? scene->GetName() : std::string();
  }
  // Returns a reference to the object's own string, so it must be used while the object still
  // exists.
  static const std::string& GetTag(Engine::Object* obj) { return RequireSceneObject(obj).GetTag(); }

  // The first renderer on the object or below it; nothing when there is none.
  static void SetSortingLayer(Engine::Object* obj, LuaString sortingLayer, int sortingOrder) {
    // Checked before the search, so a bad layer name is not hidden by an object that has no
    // renderer.
    std::string_view layer = RequireString(sortingLayer, "sortingLayer");
    Engine::Renderer* r = RequireSceneObject(obj).GetComponentInChildren<Engine::Renderer>();
    if (!r) return;
    r->SetSortingLayerName(std::string(layer));
    // Layer and order are set together on that one renderer; others further down keep their own.
    r->SetSortingOrder(sortingOrder);
  }

  // The skeletal runtime keeps no mesh cache of its own (it does not draw),
  // so what is left to release is every pooled copy.
  static void ClearCachedMesh() { ObjectPool::Clear(); }

 private:
  static Engine::SceneObject* Copy(Engine::Object* obj, Engine::Object* parent) {
    // Going through the transform lets a component stand for its object. Only the source is
    // required: a nil parent goes to Instantiate as null.
    Engine::SceneObject* source = RequireTransform(obj).GetSceneObject();
    return Engine::Instantiate(*source, Utils::GetTransform(parent));
  }
};

namespace {
// AddHeroToTimelineRefs / AddTargetToTimelineRefs need the timeline
// references of the cinematic tracks.
constexpr LuaFunctionDef kFunctions[] = {
    {"NewSceneObject", Bind::Adapter<&LibObject::NewSceneObject>},
    {"GetActiveSelf", Bind::Adapter<&LibObject::GetActiveSelf>},
    {"GetActiveInHierarchy", Bind::Adapter<&LibObject::GetActiveInHierarchy>},
    {"Destroy", Bind::Overloaded<&LibObject::Destroy, &LibObject::DestroyAfter>},
    {"Find", Bind::Adapter<&LibObject::Find>},
    {"FindChild", Bind::Adapter<&LibObject::FindChild>},
    {"FindAllImmediateChildren", Bind::Adapter<&LibObject::FindAllImmediateChildren>},
    {"GetNearestChild", Bind::Adapter<&LibObject::GetNearestChild>},
    {"AddHeroToTimelineRefs", nullptr},
    {"AddTargetToTimelineRefs", nullptr},
    {"FindParent", Bind::Adapter<&LibObject::FindParent>},
    {"FindWithTag", Bind::Adapter<&LibObject::FindWithTag>},
    {"GetParent", Bind::Adapter<&LibObject::GetParent>},
    {"SetParent", Bind::Adapter<&LibObject::SetParent>},
    {"SetAsFirstSibling", Bind::Adapter<&LibObject::SetAsFirstSibling>},
    {"SetAsLastSibling", Bind::Adapter<&LibObject::SetAsLastSibling>},
    {"SetSiblingIndex", Bind::Adapter<&LibObject::SetSiblingIndex>},
    {"GetSiblingIndex", Bind::Adapter<&LibObject::GetSiblingIndex>},
    {"GetHierarchy", Bind::Adapter<&LibObject::GetHierarchy>},
    {"Instantiate", Bind::Adapter<&LibObject::Instantiate>},
    {"InstantiateAt", Bind::Adapter<&LibObject::InstantiateAt>},
    {"InstantiateAt2", Bind::Adapter<&LibObject::InstantiateAt2>},
    {"GetPosition", Bind::Adapter<&LibObject::GetPosition>},
    {"SetPosition", Bind::Adapter<&LibObject::SetPosition>},
    {"SetPosition2", Bind::Adapter<&LibObject::SetPosition2>},
    {"GetLocalPosition", Bind::Adapter<&LibObject::GetLocalPosition>},
    {"SetLocalPosition", Bind::Adapter<&LibObject::SetLocalPosition>},
    {"SetLocalPosition2", Bind::Adapter<&LibObject::SetLocalPosition2>},
    {"SetScale", Bind::Adapter<&LibObject::SetScale>},
    {"SetRotation", Bind::Adapter<&LibObject::SetRotation>},
    {"SetGlobalRotation", Bind::Adapter<&LibObject::SetGlobalRotation>},
    {"SetComponentEnabled", Bind::Adapter<&LibObject::SetComponentEnabled>},
    {"GetById", Bind::Adapter<&LibObject::GetById>},
    {"GetTriggerId", Bind::Adapter<&LibObject::GetTriggerId>},
    {"GetSceneName", Bind::Adapter<&LibObject::GetSceneName>},
    {"GetTag", Bind::Adapter<&LibObject::GetTag>},
    {"SetSortingLayer", Bind::Adapter<&LibObject::SetSortingLayer>},
    {"ClearCachedMesh", Bind::Adapter<&LibObject::ClearCachedMesh>},
};
}  // namespace

const LuaModuleDef& ObjectModule() {
  // Created on the first call and shared by later ones, so the returned reference stays valid
  // while the program runs.
  static const LuaModuleDef def{"Object", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
