/*
 * Turns what a script passed into engine objects, strings and numbers, or throws a ScriptError
 * that names the argument at fault. The Require functions build on RequireSceneObject or test for
 * nil themselves, and share MissingComponent for a uniform message. The table readers work
 * directly on the Lua stack: they note the top, push the table, read without metamethods and
 * restore the top before they return or throw.
 */
#include "scripting/lib/lib_common.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "engine/ui/canvas.h"
#include "scripting/lua_bind.h"

#include "scripting/lua_behaviour.h"
#include "scripting/lua_utils.h"
#include "scripting/trigger.h"

namespace Varnok::Lua {

Engine::SceneObject& RequireSceneObject(Engine::Object* obj, std::string_view argument) {
  if (!obj) throw ScriptError(fmt::format("argument '{0}' is nil or a destroyed object", argument));
  // Two failures are told apart: null was caught above, while an object that exists but belongs to
  // no scene object is reported with its name and type.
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

Engine::Canvas& CanvasOver(Engine::Object* widget) {
  Engine::SceneObject& so = RequireSceneObject(widget, "widget");
  Engine::Canvas* c = Engine::Canvas::Of(&so);
  if (!c) throw ScriptError("the widget '" + so.GetName() + "' is not inside a canvas");
  return *c;
}

// Only nil is refused; the content of the string is not checked.
std::string_view RequireString(const LuaString& s, std::string_view argument) {
  if (!s) throw ScriptError(fmt::format("argument '{0}' must not be nil", argument));
  return *s;
}

namespace {
// Pushes element i of the table onto its interpreter's stack and returns the
// stack top to restore afterwards.
int PushElement(const LuaTable& table, int64_t i) {
  // Callers test State() for null first, since it is used here at once. The table and the element
  // stay on the stack, hence the two slots reserved, and the caller reads the element at -1 before
  // it restores the top.
  lua_State* L = table.State();
  int top = lua_gettop(L);
  lua_checkstack(L, 2);
  table.Push(L);
  lua_rawgeti(L, -1, static_cast<int>(i));
  return top;
}
}  // namespace

size_t TableLength(const LuaTable& table) {
  lua_State* L = table.State();
  if (!L) return 0;
  int top = lua_gettop(L);
  table.Push(L);
  // The raw length: {10, 20, 30} gives 3. With nil holes in the array Lua may report any border,
  // so the count is dependable only for arrays without gaps.
  size_t n = lua_type(L, -1) == LUA_TTABLE ? lua_objlen(L, -1) : 0;
  lua_settop(L, top);
  return n;
}

std::optional<double> TableNumber(const LuaTable& table, int64_t i) {
  if (!table.State()) return std::nullopt;
  lua_State* L = table.State();
  int top = PushElement(table, i);
  std::optional<double> v;
  // A numeric string such as "5" gives no value, because the type itself is tested.
  if (lua_type(L, -1) == LUA_TNUMBER) v = lua_tonumber(L, -1);
  lua_settop(L, top);
  return v;
}

Engine::Object* TableObject(const LuaTable& table, int64_t i, std::string_view argument) {
  if (!table.State()) return nullptr;
  lua_State* L = table.State();
  int top = PushElement(table, i);
  const Bind::ObjectBox* box = Bind::ToObjectBox(L, -1);
  bool isNil = lua_isnil(L, -1);
  // Box, nil flag and type name are all taken while the element is still on the stack. The throw
  // comes after the top is restored, so the error path leaves the stack balanced too.
  const char* got = lua_typename(L, lua_type(L, -1));
  Engine::Object* obj = box ? box->Get() : nullptr;
  lua_settop(L, top);
  // A box whose object is gone passes this test and returns null, as nil does; only a value that
  // is neither box nor nil is an error.
  if (!box && !isNil)
    throw ScriptError(fmt::format("argument '{0}': element {1} is a {2}, not an engine object", argument, i, got));
  return obj;
}

LuaTable PointTable(const Engine::Vector3& p) {
  LuaTable t = LuaBehaviour::NewLuaTable();
  t.Set(int64_t{1}, static_cast<double>(p.x));
  t.Set(int64_t{2}, static_cast<double>(p.y));
  t.Set(int64_t{3}, static_cast<double>(p.z));
  return t;
}

}  // namespace Varnok::Lua
