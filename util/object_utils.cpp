/*
 * Wraps the engine's copy, destroy and lookup calls so that a missing template or component is
 * logged as an error and the caller gets null. The lookups here take a type name at run time; the
 * header's templates take a C++ type and report through the same helper.
 */
#include "util/object_utils.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/schema.h"
#include "engine/core/type_info.h"

namespace Varnok {

using Engine::Component;
using Engine::SceneObject;

Engine::SceneObject* ObjectUtils::Instantiate(const SceneObject* obj, Engine::Transform* parent) {
  if (!obj) {
    MissingTemplate();
    return nullptr;
  }
  return Engine::Instantiate(*obj, parent);
}

void ObjectUtils::Destroy(Engine::Object* obj, float delay) { Engine::Object::Destroy(obj, delay); }

Component* ObjectUtils::GetComponent(const SceneObject* obj, std::string_view typeName) {
  // A null obj ends like a failed lookup: logged, with no object as context, and null returned.
  Component* c = obj ? obj->GetComponent(typeName) : nullptr;
  if (!c) Missing("missing component: ", std::string(typeName), obj);
  return c;
}

Component* ObjectUtils::GetComponentInChildren(const SceneObject* obj, std::string_view typeName,
                                               bool includeInactive) {
  Component* c = obj ? obj->GetComponentInChildren(typeName, includeInactive) : nullptr;
  if (!c) Missing("missing component in children: ", std::string(typeName), obj);
  return c;
}

Component* ObjectUtils::GetComponentInParent(const SceneObject* obj, std::string_view typeName,
                                             bool includeInactive) {
  Component* c = nullptr;
  for (const SceneObject* o = obj; o && !c; o = o->Parent()) {
    // An inactive object is skipped without ending the climb, since its parent may still be
    // active. The climb starts at obj itself.
    if (!includeInactive && !o->IsActiveInHierarchy()) continue;
    c = o->GetComponent(typeName);
  }
  if (!c) Missing("missing component in parent: ", std::string(typeName), obj);
  return c;
}

std::string ObjectUtils::DemangledName(const char* mangled) {
  std::string name = Engine::DemangledName(mangled);
  // The short name, as content and messages use it.
  size_t colon = name.rfind("::");
  // "Varnok::Health" gives "Health"; a name without "::" comes back whole.
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void ObjectUtils::Missing(std::string_view prefix, const std::string& type, const SceneObject* context) {
  Engine::Log::Error(std::string(prefix) + type, context);
}

void ObjectUtils::MissingTemplate() { Engine::Log::Error("cannot copy a missing object"); }

}  // namespace Varnok
