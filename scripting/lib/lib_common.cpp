#include "scripting/lib/lib_common.h"

#include <fmt/format.h>

#include "scripting/lua_behaviour.h"
#include "scripting/lua_utils.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

Engine::SceneObject& RequireSceneObject(Engine::Object* obj, std::string_view argument) {
  if (!obj) throw ScriptError(fmt::format("argument '{0}' is nil or a destroyed object", argument));
  Engine::SceneObject* so = Utils::GetSceneObject(obj);
  if (!so)
    throw ScriptError(fmt::format("argument '{0}': expected a scene object or a component, got '{1}' ({2})", argument,
                                  obj->GetName(), obj->GetType().fullName));
  return *so;
}

Engine::Transform& RequireTransform(Engine::Object* obj, std::string_view argument) {
  if (!obj) throw ScriptError(fmt::format("argument '{0}' is nil or a destroyed object", argument));
  return *Utils::GetTransform(obj);
}

void MissingComponent(const Engine::SceneObject& so, std::string_view type, std::string_view argument) {
  throw ScriptError(fmt::format("argument '{0}': '{1}' has no {2}", argument, so.GetName(), type));
}

Trigger& RequireTrigger(Engine::Object* obj, std::string_view argument) { return RequireComponent<Trigger>(obj, argument); }

std::string_view RequireString(const LuaString& s, std::string_view argument) {
  if (!s) throw ScriptError(fmt::format("argument '{0}' must not be nil", argument));
  return *s;
}

LuaTable PointTable(const Engine::Vector3& p) {
  LuaTable t = LuaBehaviour::NewLuaTable();
  t.Set(int64_t{1}, static_cast<double>(p.x));
  t.Set(int64_t{2}, static_cast<double>(p.y));
  t.Set(int64_t{3}, static_cast<double>(p.z));
  return t;
}

}  // namespace Varnok::Lua
