#pragma once
// LuaBehaviour: attaches a Lua script to a scene object. When the component
// is created its script runs with the component's arguments as `...`; the
// table it returns is the script instance, whose "Awake", "OnEnable",
// "Start", "OnDisable" and "OnDestroy" functions receive the life-cycle,
// each called with the instance table as its first argument.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/ref.h"
#include "engine/data/assets.h"
#include "engine/scene/behaviour.h"
#include "scripting/lua_script_loader.h"
#include "scripting/lua_state.h"

namespace Varnok {

// Script arguments, set in the scene.
enum class ArgumentType { BOOLEAN = 0, NUMBER = 1, STRING = 2, OBJECT = 3, LIST1 = 4, LIST2 = 5, LIST3 = 6, NIL = 7 };
VARNOK_ENUM(ArgumentType, BOOLEAN, NUMBER, STRING, OBJECT, LIST1, LIST2, LIST3, NIL)

struct DynValueAtom {
  ArgumentType type = ArgumentType::BOOLEAN;
  bool booleanValue = false;
  double numberValue = 0.0;
  std::string stringValue;
  Engine::Ref<Engine::Object> objectValue;

  template <class V>
  void Fields(V& v) {
    v("type", type);
    v("booleanValue", booleanValue);
    v("numberValue", numberValue);
    v("stringValue", stringValue);
    v("objectValue", objectValue);
  }
};

struct DynValueList1 {
  std::vector<DynValueAtom> values;
  template <class V>
  void Fields(V& v) {
    v("values", values);
  }
};

struct DynValueList2 {
  std::vector<DynValueList1> values;
  template <class V>
  void Fields(V& v) {
    v("values", values);
  }
};

struct DynValueList3 {
  std::vector<DynValueList2> values;
  template <class V>
  void Fields(V& v) {
    v("values", values);
  }
};

// atom.type says which member carries the value: LIST1..LIST3 select the
// lists, any other type the atom itself.
struct DynValueWrapper {
  DynValueAtom atom;
  DynValueList1 list1;
  DynValueList2 list2;
  DynValueList3 list3;

  template <class V>
  void Fields(V& v) {
    v("atom", atom);
    v("list1", list1);
    v("list2", list2);
    v("list3", list3);
  }
};

class LuaBehaviour : public Engine::Behaviour {
  VARNOK_OBJECT(LuaBehaviour, Engine::Behaviour)
 public:
  using LuaScriptLoader = Lua::LuaScriptLoader;

  static constexpr std::array<std::string_view, 5> handlerNames = {"Awake", "OnEnable", "Start", "OnDisable",
                                                                   "OnDestroy"};

  Engine::Ref<Engine::TextAsset> scriptText;  // its asset name is the chunk name
  std::vector<DynValueWrapper> scriptArgs;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("scriptText", scriptText);
    v("scriptArgs", scriptArgs);
  }

  // The process's one interpreter, created on first use (after the script
  // archive is loaded) and never closed. Throws ScriptError when it cannot
  // start; the next use tries again.
  static Lua::LuaState& GetLuaState();
  static bool HasLuaState();
  // A new empty table of the interpreter.
  static Lua::LuaTable NewLuaTable();

  // The script instance (empty when the script failed to load).
  const Lua::LuaTable& GetLuaTable() const { return luaTable_; }
  void SetLuaTable(Lua::LuaTable table) { luaTable_ = std::move(table); }

  // Argument conversion to script values (nil gives an empty reference).
  static Lua::LuaRef ToScriptValue(const DynValueWrapper& wrapper);
  static Lua::LuaRef ToScriptValue(const DynValueAtom& atom);
  static Lua::LuaRef ToScriptValue(const DynValueList1& list);
  static Lua::LuaRef ToScriptValue(const DynValueList2& list);
  static Lua::LuaRef ToScriptValue(const DynValueList3& list);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Runs the script and collects the handlers; failures are logged and
  // leave the component without table and handlers.
  void LoadScript();
  // Calls a handler with the instance table first; a failure is logged with
  // the scene object's name and the component stays usable.
  template <class... A>
  void CallHandler(const Lua::LuaFunction& handler, const A&... args) {
    if (!handler) return;
    try {
      Lua::LuaCall call(handler);
      call.Push(static_cast<const Lua::LuaRef&>(luaTable_));
      (call.Push(args), ...);
      call.Invoke(HandlerName(handler));
    } catch (const std::exception& e) {
      ReportFailure(e.what());
    }
  }
  // The same with arguments known only at run time.
  void CallHandlerWith(const Lua::LuaFunction& handler, std::span<const Lua::LuaValue> args);
  // LogException with "SceneObject={0}".
  void ReportFailure(std::string_view failure) const;
  // The name of one of this component's handlers ("Start"), for messages;
  // empty for any other function.
  virtual std::string_view HandlerName(const Lua::LuaFunction& handler) const;
  // The function stored under `name` in the script table (inherited through
  // its metatable too), or an empty reference.
  Lua::LuaFunction LookupHandler(std::string_view name) const;
  const Lua::LuaFunction& Handler(size_t index) const { return handlers_[index]; }

 private:
  Lua::LuaTable luaTable_;
  std::array<Lua::LuaFunction, 5> handlers_;
};

}  // namespace Varnok
