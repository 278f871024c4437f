#pragma once
// Resolution helpers shared by the library sources: each throws a clear
// error (raised in the calling script) when the object a script passed does
// not have what the function needs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/scene/scene_object.h"
#include "scripting/lua_state.h"

namespace Varnok::Engine {
class Canvas;
}

namespace Varnok::Lua {

class Trigger;

// The scene object of a scene object or component; throws for nil.
Engine::SceneObject& RequireSceneObject(Engine::Object* obj, std::string_view argument = "obj");
// Its placement node (Utils::GetTransform); throws for nil.
Engine::Transform& RequireTransform(Engine::Object* obj, std::string_view argument = "obj");
// The component of type T on the object's scene object; throws when there
// is none.
[[noreturn]] void MissingComponent(const Engine::SceneObject& so, std::string_view type, std::string_view argument);
template <class T>
T& RequireComponent(Engine::Object* obj, std::string_view argument = "obj") {
  Engine::SceneObject& so = RequireSceneObject(obj, argument);
  T* c = so.GetComponent<T>();
  if (!c) MissingComponent(so, T::StaticType().name, argument);
  return *c;
}
// The component of type T on the object or on its first descendant that
// has one ("in the widget"); throws when there is none.
template <class T>
T& RequireComponentIn(Engine::Object* obj, std::string_view argument = "obj") {
  Engine::SceneObject& so = RequireSceneObject(obj, argument);
  T* c = so.GetComponentInChildren<T>(true);
  if (!c) MissingComponent(so, T::StaticType().name, argument);
  return *c;
}
// The trigger on the object; throws when there is none.
Trigger& RequireTrigger(Engine::Object* obj, std::string_view argument = "obj");
// The canvas over a widget (on it or among its ancestors); throws when the
// widget is in none.
Engine::Canvas& CanvasOver(Engine::Object* widget);
// A string argument that must be given.
std::string_view RequireString(const LuaString& s, std::string_view argument);

// Raw reads of a script's array (no metamethods); an empty reference reads
// as an empty array.
size_t TableLength(const LuaTable& table);
// Element i as a number, or no value when it is not one.
std::optional<double> TableNumber(const LuaTable& table, int64_t i);
// Element i as an engine object (null for nil or a destroyed object);
// throws when it is something else.
Engine::Object* TableObject(const LuaTable& table, int64_t i, std::string_view argument);

// {x, y, z} under the keys 1, 2, 3.
LuaTable PointTable(const Engine::Vector3& p);

}  // namespace Varnok::Lua
