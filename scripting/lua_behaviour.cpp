/*
 * Runs a scene object's script in one interpreter shared by the process and forwards the
 * life-cycle to the functions of the table it returns. Awake must come first: it converts the
 * component's arguments, runs the chunk, keeps the returned table and looks up the handlers once.
 * Later events use those stored references, and an empty one makes the event a no-op. Script
 * errors travel as exceptions up to the load or the handler call, where they are logged instead of
 * reaching the engine.
 */
#include "scripting/lua_behaviour.h"

#include <lua.hpp>

#include <fmt/format.h>

#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"
#include "scripting/lua_binder.h"
#include "scripting/script_log.h"

namespace Varnok {

VARNOK_DEFINE_TYPE_NAMED(LuaBehaviour, "Varnok.LuaBehaviour")

namespace {

Lua::LuaState* g_state = nullptr;  // never closed while the process lives

void PushAtom(lua_State* L, const DynValueAtom& atom) {
  switch (atom.type) {
    case ArgumentType::BOOLEAN:
      lua_pushboolean(L, atom.booleanValue ? 1 : 0);
      break;
    case ArgumentType::NUMBER:
      lua_pushnumber(L, atom.numberValue);
      break;
    case ArgumentType::STRING:
      lua_pushlstring(L, atom.stringValue.data(), atom.stringValue.size());
      break;
    case ArgumentType::OBJECT:
      Lua::LuaState::PushObject(L, atom.objectValue.Get());
      break;
    // A LIST type has no payload in an atom, so inside a list such an entry ends up as a hole.
    default:  // NIL, and list types met as atoms
      lua_pushnil(L);
      break;
  }
}

// A table with element k set to the k-th converted value; nil leaves a hole.
template <class List, class PushElement>
void PushList(lua_State* L, const List& list, PushElement&& pushElement) {
  // Each nesting level reserves its own slots, since the outer tables stay on the stack while
  // inner ones are built.
  if (!lua_checkstack(L, 4)) throw Lua::ScriptError("Lua stack overflow while converting script arguments");
  lua_createtable(L, static_cast<int>(list.values.size()), 0);
  int k = 0;
  for (const auto& element : list.values) {
    // Counted before the nil test, so later elements keep their positions: {5, nil, "x"} sets t[1]
    // = 5 and t[3] = "x".
    ++k;
    pushElement(L, element);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
    } else {
      lua_rawseti(L, -2, k);
    }
  }
}

void PushList1(lua_State* L, const DynValueList1& list) { PushList(L, list, PushAtom); }
void PushList2(lua_State* L, const DynValueList2& list) { PushList(L, list, PushList1); }
void PushList3(lua_State* L, const DynValueList3& list) { PushList(L, list, PushList2); }

// Only the member selected by atom.type is read; whatever the other lists hold is ignored.
void PushWrapper(lua_State* L, const DynValueWrapper& w) {
  switch (w.atom.type) {
    case ArgumentType::LIST1:
      PushList1(L, w.list1);
      break;
    case ArgumentType::LIST2:
      PushList2(L, w.list2);
      break;
    case ArgumentType::LIST3:
      PushList3(L, w.list3);
      break;
    default:
      PushAtom(L, w.atom);
      break;
  }
}

template <class T, class Push>
Lua::LuaRef ToRef(const T& value, Push&& push) {
  lua_State* L = LuaBehaviour::GetLuaState().Raw();
  push(L, value);
  Lua::LuaRef ref = Lua::LuaRef::At(L, -1);
  lua_pop(L, 1);
  return ref;
}

}  // namespace

Lua::LuaState& LuaBehaviour::GetLuaState() {
  if (!g_state) {
    // Published in g_state only after Bind succeeds. If either step throws, g_state stays null and
    // the next call starts over.
    auto state = std::make_unique<Lua::LuaState>(LuaScriptLoader::Initialize());
    Lua::LuaBinder::Bind(*state);
    g_state = state.release();
  }
  return *g_state;
}

bool LuaBehaviour::HasLuaState() { return g_state != nullptr; }

Lua::LuaTable LuaBehaviour::NewLuaTable() {
  lua_State* L = GetLuaState().Raw();
  lua_newtable(L);
  Lua::LuaTable table = Lua::LuaTable::At(L, -1);
  lua_pop(L, 1);
  return table;
}

Lua::LuaRef LuaBehaviour::ToScriptValue(const DynValueWrapper& wrapper) { return ToRef(wrapper, PushWrapper); }
Lua::LuaRef LuaBehaviour::ToScriptValue(const DynValueAtom& atom) { return ToRef(atom, PushAtom); }
Lua::LuaRef LuaBehaviour::ToScriptValue(const DynValueList1& list) { return ToRef(list, PushList1); }
Lua::LuaRef LuaBehaviour::ToScriptValue(const DynValueList2& list) { return ToRef(list, PushList2); }
Lua::LuaRef LuaBehaviour::ToScriptValue(const DynValueList3& list) { return ToRef(list, PushList3); }

namespace {
// Scripts are named as the archive names its modules, by their place below
// scripts/ ("levels/gate.lua"), so that an error says which file it is in;
// text from no file keeps the asset's name.
std::string ChunkName(const Engine::TextAsset& text) {
  std::string path = text.GetPath();
  if (path.empty()) return text.GetName();
  // Searching from position 0 makes this a pure prefix test: "scripts/levels/gate.lua.txt" becomes
  // "levels/gate.lua", while a "scripts/" further along is kept.
  if (path.rfind("scripts/", 0) == 0) path.erase(0, 8);
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0) path.erase(path.size() - 4);
  return path;
}
}  // namespace

void LuaBehaviour::LoadScript() {
  // Dropped before anything can fail, so a second load never mixes old handlers with a new table.
  luaTable_.Release();
  for (auto& h : handlers_) h.Release();
  try {
    Lua::LuaState& state = GetLuaState();
    const Engine::TextAsset* text = scriptText.Get();
    if (!text) throw Lua::ScriptError("the component has no script text");
    lua_State* L = state.Raw();
    struct StackGuard {
      lua_State* L;
      int top;
      ~StackGuard() { lua_settop(L, top); }
    } guard{L, lua_gettop(L)};
    if (!lua_checkstack(L, static_cast<int>(scriptArgs.size()) + 4)) throw Lua::ScriptError("too many script arguments");
    // The traceback handler sits at guard.top + 1, below the chunk and its arguments. With top 0
    // and two arguments: traceback 1, chunk 2, arguments 3 and 4, and the result replaces the
    // chunk at 2.
    state.PushTraceback(L);
    // The leading "@" tells Lua the rest is a file name, so errors read "levels/gate.lua:12: ...".
    std::string chunkName = "@" + ChunkName(*text);
    std::string_view code = text->GetBytes();
    if (Lua::LuaState::LoadText(L, code, chunkName.c_str()) != 0) throw Lua::ScriptError(Lua::LuaState::ToText(L, -1));
    for (const DynValueWrapper& arg : scriptArgs) PushWrapper(L, arg);
    // Exactly one result is requested: extra return values are dropped, and a script returning
    // nothing yields nil, which the table check rejects.
    if (Lua::LuaState::ProtectedCall(L, static_cast<int>(scriptArgs.size()), 1, guard.top + 1) != 0)
      throw Lua::ScriptError(Lua::LuaState::ToText(L, -1));
    if (!lua_istable(L, -1))
      throw Lua::ScriptError(
          fmt::format("the script '{0}' returned {1}, not a table", text->GetName(), lua_typename(L, lua_type(L, -1))));
    Lua::LuaTable table = Lua::LuaTable::At(L, -1);
    table.Set("sceneObject", static_cast<const Engine::Object*>(GetSceneObject()));
    luaTable_ = std::move(table);
    // Needs luaTable_ already assigned, because LookupHandler reads it. An error during a lookup
    // fails the whole load.
    for (size_t i = 0; i < handlers_.size(); ++i) handlers_[i] = LookupHandler(handlerNames[i]);
  } catch (const std::exception& e) {
    luaTable_.Release();
    for (auto& h : handlers_) h.Release();
    ReportFailure(e.what());
  }
}

// A missing field or a value that isn't a function gives an empty reference; only an error raised
// by the read itself throws.
Lua::LuaFunction LuaBehaviour::LookupHandler(std::string_view name) const {
  if (!luaTable_) return {};
  lua_State* L = luaTable_.State();
  const int base = lua_gettop(L);
  Lua::LuaState::From(L)->PushTraceback(L);
  luaTable_.Push(L);
  lua_pushlstring(L, name.data(), name.size());
  // A protected read: the table's __index may be a script function.
  lua_pushcfunction(L, [](lua_State* S) -> int {
    lua_gettable(S, 1);
    return 1;
  });
  // Moves the C function below its two arguments, giving traceback, function, table, name as the
  // call expects.
  lua_insert(L, -3);
  if (Lua::LuaState::ProtectedCall(L, 2, 1, base + 1) != 0) {
    // Taken before lua_settop removes the error value from the stack.
    std::string message = Lua::LuaState::ToText(L, -1);
    lua_settop(L, base);
    throw Lua::ScriptError(message);
  }
  Lua::LuaFunction fn;
  if (lua_isfunction(L, -1)) fn = Lua::LuaFunction::At(L, -1);
  lua_settop(L, base);
  return fn;
}

void LuaBehaviour::CallHandlerWith(const Lua::LuaFunction& handler, std::span<const Lua::LuaValue> args) {
  if (!handler) return;
  try {
    Lua::LuaCall call(handler);
    call.Push(static_cast<const Lua::LuaRef&>(luaTable_));
    for (const Lua::LuaValue& v : args) call.Push(v);
    call.Invoke(HandlerName(handler));
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

std::string_view LuaBehaviour::HandlerName(const Lua::LuaFunction& handler) const {
  // Matched by address, not by value: a reference to handlers_[2] gives "Start", while a copy of
  // that handler gives an empty name.
  if (&handler >= handlers_.data() && &handler < handlers_.data() + handlers_.size())
    return handlerNames[static_cast<size_t>(&handler - handlers_.data())];
  return {};
}

void LuaBehaviour::ReportFailure(std::string_view failure) const {
  const Engine::SceneObject* so = GetSceneObject();
  Lua::LogException(fmt::format("SceneObject={0}", so ? so->GetName() : std::string("(none)")), failure, so);
}

void LuaBehaviour::Awake() {
  // Fills handlers_ in the order of handlerNames, which the fixed indices 0 to 4 in these
  // overrides rely on.
  LoadScript();
  CallHandler(handlers_[0]);
}

void LuaBehaviour::OnEnable() { CallHandler(handlers_[1]); }
void LuaBehaviour::Start() { CallHandler(handlers_[2]); }
void LuaBehaviour::OnDisable() { CallHandler(handlers_[3]); }
void LuaBehaviour::OnDestroy() { CallHandler(handlers_[4]); }

}  // namespace Varnok
