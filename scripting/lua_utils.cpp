/*
 * Resolves a script-supplied engine object to its scene object and invokes Lua functions with
 * string or boolean arguments. The component and transform lookups go through AsSceneObject, which
 * rejects objects of other kinds by throwing, while GetSceneObject repeats the same type tests but
 * answers null instead. The callback helpers build a LuaCall, push the arguments in order and then
 * invoke it.
 */
#include "scripting/lua_utils.h"

#include <fmt/format.h>

#include "engine/core/type_info.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

namespace {
// Dereferences obj for the message, so callers must have ruled out null first, as AsSceneObject
// does.
[[noreturn]] void CastFailure(const Engine::Object* obj) {
  throw ScriptError(fmt::format("expected a scene object or a component, got '{0}' ({1})", obj->GetName(),
                                obj->GetType().fullName));
}
}  // namespace

Engine::SceneObject* Utils::AsSceneObject(Engine::Object* obj) {
  if (!obj) return nullptr;
  const Engine::TypeInfo& type = obj->GetType();
  if (type.IsA(Engine::SceneObject::StaticType())) return static_cast<Engine::SceneObject*>(obj);
  if (type.IsA(Engine::Component::StaticType())) return static_cast<Engine::Component*>(obj)->GetSceneObject();
  CastFailure(obj);
}

Trigger* Utils::GetTrigger(Engine::Object* obj) { return GetComponent<Trigger>(obj); }

Engine::Transform* Utils::GetTransform(Engine::Object* obj) {
  Engine::SceneObject* so = AsSceneObject(obj);
  return so ? &so->GetTransform() : nullptr;
}

Engine::SceneObject* Utils::GetSceneObject(Engine::Object* obj) {
  if (!obj) return nullptr;
  const Engine::TypeInfo& type = obj->GetType();
  if (type.IsA(Engine::SceneObject::StaticType())) return static_cast<Engine::SceneObject*>(obj);
  if (type.IsA(Engine::Component::StaticType())) return static_cast<Engine::Component*>(obj)->GetSceneObject();
  return nullptr;
}

void Utils::LuaCallbackNoDispose(const LuaFunction& callback, std::span<const LuaString> args) {
  LuaCall call(callback);
  for (const LuaString& a : args) {
    if (a) {
      call.Push(*a);
    } else {
      // A missing string still takes up its argument position: "a", no value, "b" calls the
      // function as f("a", nil, "b").
      call.Push(nullptr);
    }
  }
  call.Invoke();
}

void Utils::LuaCallback(LuaFunction callback, std::span<const LuaString> args) { LuaCallbackNoDispose(callback, args); }

void Utils::LuaCallback(LuaFunction callback, bool success) {
  LuaCall call(callback);
  call.Push(success);
  call.Invoke();
}

}  // namespace Varnok::Lua
