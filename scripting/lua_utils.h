#pragma once
// Varnok.Lua.Utils: how script libraries turn a script-supplied engine
// object into what they need, and how they call Lua callbacks. A script may
// pass a scene object or any of its components wherever an object is asked
// for; both resolve the same way.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"
#include "scripting/lua_state.h"

namespace Varnok::Lua {

class Trigger;

class Utils {
 public:
  // Lookups on the object's scene object (a component asks its own scene
  // object). Null gives null; an object that is neither a scene object nor a
  // component (an asset) is a cast failure.
  template <class T>
  static T* GetComponent(Engine::Object* obj) {
    Engine::SceneObject* so = AsSceneObject(obj);
    return so ? so->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* GetComponentInChildren(Engine::Object* obj) {
    Engine::SceneObject* so = AsSceneObject(obj);
    return so ? so->GetComponentInChildren<T>() : nullptr;
  }
  template <class T>
  static T* GetComponentInParent(Engine::Object* obj) {
    Engine::SceneObject* so = AsSceneObject(obj);
    return so ? so->GetComponentInParent<T>() : nullptr;
  }
  template <class T>
  static void GetComponentsInChildren(Engine::Object* obj, std::vector<T*>& out) {
    if (Engine::SceneObject* so = AsSceneObject(obj)) so->GetComponentsInChildren<T>(out);
  }

  static Trigger* GetTrigger(Engine::Object* obj);
  // The placement node: a component's (script components included) or a
  // scene object's transform; null for null; anything else a cast failure.
  static Engine::Transform* GetTransform(Engine::Object* obj);
  // A component's scene object, a scene object itself, anything else null.
  static Engine::SceneObject* GetSceneObject(Engine::Object* obj);
  static Engine::Object* GetObjectRef(Engine::Object* obj) { return obj; }

  // Calls `callback` with each string as one argument (no value passes nil)
  // in a protected call. A Lua error comes out as ScriptError.
  static void LuaCallbackNoDispose(const LuaFunction& callback, std::span<const LuaString> args = {});
  // The same, then the reference is released (also when the call fails).
  static void LuaCallback(LuaFunction callback, std::span<const LuaString> args = {});
  static void LuaCallback(LuaFunction callback, bool success);

 private:
  // Component -> its scene object, scene object -> itself, null -> null;
  // throws for any other kind of object.
  static Engine::SceneObject* AsSceneObject(Engine::Object* obj);
};

}  // namespace Varnok::Lua
