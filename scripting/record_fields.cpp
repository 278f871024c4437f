/*
 * Gives scripts a read-only copy of a component's fields by going through text: the component's
 * type dumps it as JSON, the JSON is parsed, and the result is rebuilt as nested Lua tables.
 * InstallReadFields exposes this to the interpreter as a global function.
 */
#include "scripting/record_fields.h"

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "engine/core/data_node.h"
#include "engine/core/type_info.h"
#include "engine/scene/scene_object.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"

namespace Varnok::Lua {

namespace {

using Json = nlohmann::json;

// Declared ahead because SetValue and ToTable call each other, one round for each level of
// nesting.
LuaTable ToTable(const Json& j);

// Sets t[key] to the value of j; nulls leave the key unset.
template <class K>
void SetValue(const LuaTable& t, const K& key, const Json& j) {
  switch (j.type()) {
    case Json::value_t::boolean: t.Set(key, j.get<bool>()); break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    // Integers also arrive as double, so they are exact only up to 2^53 in magnitude.
    case Json::value_t::number_float: t.Set(key, j.get<double>()); break;
    case Json::value_t::string: t.Set(key, std::string_view(j.get_ref<const std::string&>())); break;
    case Json::value_t::array:
    case Json::value_t::object: t.Set(key, static_cast<const LuaRef&>(ToTable(j))); break;
    default: break;
  }
}

LuaTable ToTable(const Json& j) {
  LuaTable t = LuaBehaviour::NewLuaTable();
  if (j.is_array()) {
    int64_t i = 0;
    // The index advances for nulls too, so [5, null, 7] becomes t[1] = 5 and t[3] = 7 with t[2]
    // unset.
    for (const Json& e : j) SetValue(t, ++i, e);
  } else {
    for (auto it = j.begin(); it != j.end(); ++it) SetValue(t, std::string_view(it.key()), it.value());
  }
  return t;
}

}  // namespace

LuaTable ReadFields(Engine::Object* obj, LuaString typeName) {
  Engine::SceneObject& so = RequireSceneObject(obj);
  const std::string_view name = RequireString(typeName, "typeName");
  const Engine::TypeInfo* type = Engine::TypeRegistry::Find(name);
  if (!type) throw ScriptError(fmt::format("argument 'typeName': unknown component type '{0}'", name));
  const Engine::Component* c = so.GetComponent(*type);
  // A type without a dump function is answered like a missing component, with an empty reference.
  if (!c || !c->GetType().dump) return {};
  Engine::DumpContext dump;
  // The enclosing object is opened here and closed after the type's dump function has run, so the
  // text parses as one JSON object.
  dump.BeginObject();
  c->GetType().dump(*c, dump);
  dump.EndObject();
  return ToTable(Json::parse(dump.Text(-1)));
}

void InstallReadFields(LuaState& state) {
  lua_State* L = state.Raw();
  lua_pushliteral(L, "readfields");
  lua_pushliteral(L, "readfields");
  // The closure takes both strings off the stack as its two upvalues, and lua_setglobal then pops
  // the closure, which leaves the stack as it was.
  lua_pushcclosure(L, Bind::Adapter<&ReadFields>, 2);
  lua_setglobal(L, "readfields");
}

}  // namespace Varnok::Lua
