#pragma once
// RuntimeDomain: the interpreter of the hot-update module, a LuaJIT state of
// its own, never the scripts' one. It opens only the base library (without
// load, loadstring, dofile and loadfile), table, string (without dump) and
// math; no io, os, debug, package, ffi or jit. The JIT is off so that an
// instruction-count hook can stop a call that runs past its time budget, and
// an allocator cap bounds its memory. Chunks are text only: precompiled
// bytecode, which LuaJIT does not verify, is refused. Module types follow the
// class convention of docs/runtime-module.md (full names, base chains, typed
// public fields); the host reflects and calls them by name.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/ref.h"

struct lua_State;

namespace Varnok3 {

// A refused module, a Lua error, a budget or memory overrun, a missing type
// or method; the message says which.
class RuntimeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value passed to or returned from module code. Engine objects go by
// liveness record: a destroyed one reads as nil in the module.
using RuntimeValue =
    std::variant<std::monostate, bool, double, std::string, Varnok::Engine::Ref<Varnok::Engine::Object>>;

struct RuntimeDomainState;

// A module value the host keeps (an instance, a function, a task's
// coroutine). Move-only; it reads as unset once its domain is unloaded.
class RuntimeRef {
 public:
  RuntimeRef() = default;
  RuntimeRef(RuntimeRef&& other) noexcept;
  RuntimeRef& operator=(RuntimeRef&& other) noexcept;
  RuntimeRef(const RuntimeRef&) = delete;
  RuntimeRef& operator=(const RuntimeRef&) = delete;
  ~RuntimeRef() { Release(); }
  bool IsSet() const;
  explicit operator bool() const { return IsSet(); }
  void Release();

 private:
  friend class RuntimeDomain;
  std::shared_ptr<RuntimeDomainState> state_;
  int ref_ = -2;
};

// A public field a class declares.
struct RuntimeField {
  enum class Kind { INT, FLOAT, STRING, BOOL, OBJECT, LIST, DICT, OTHER };
  std::string name;
  Kind kind = Kind::OTHER;
  std::string objectType;  // OBJECT, LIST, DICT: the engine type the objects must be ("" for any)
};

class RuntimeDomain {
 public:
  struct Limits {
    double budgetSeconds = 0.25;              // setting runtime.budgetSeconds: one call from the host
    size_t memoryBytes = size_t{64} << 20;    // setting runtime.memoryMegabytes
  };
  static Limits LimitsFromSettings();

  explicit RuntimeDomain(Limits limits = LimitsFromSettings());
  ~RuntimeDomain();
  RuntimeDomain(const RuntimeDomain&) = delete;
  RuntimeDomain& operator=(const RuntimeDomain&) = delete;

  // Runs a module chunk (text only) that defines its types.
  void Load(std::string_view source, const std::string& chunkName);

  bool HasType(std::string_view fullName) const;
  std::vector<std::string> TypeNames() const;
  // The full name of the type's base class, null for a class without one.
  std::optional<std::string> BaseOf(std::string_view fullName) const;
  // The fields the class itself declares, by name.
  std::vector<RuntimeField> DeclaredFields(std::string_view fullName) const;
  // A function under that name on the type or its bases.
  bool HasMethod(std::string_view type, std::string_view method) const;
  // That function (unset when there is none), to call it often without a lookup.
  RuntimeRef MethodOf(std::string_view type, std::string_view method);

  // A new object of the type, its declared fields (bases' too) at their defaults.
  RuntimeRef NewInstance(std::string_view type);
  void SetField(const RuntimeRef& instance, const std::string& name, const RuntimeValue& value);
  void SetList(const RuntimeRef& instance, const std::string& name,
               const std::vector<Varnok::Engine::Ref<Varnok::Engine::Object>>& objects);
  void SetDict(const RuntimeRef& instance, const std::string& name,
               const std::vector<std::pair<std::string, Varnok::Engine::Ref<Varnok::Engine::Object>>>& pairs);
  RuntimeValue GetField(const RuntimeRef& instance, const std::string& name);
  // The number of entries of a table field (tests, dumps); -1 when it is no table.
  int64_t FieldLength(const RuntimeRef& instance, const std::string& name);
  // The type of an instance.
  std::string TypeOf(const RuntimeRef& instance);

  // Calls `method` of `type` with `instance` as self, or as a static method
  // when `instance` is null, and returns its first result.
  RuntimeValue Invoke(std::string_view type, std::string_view method, const RuntimeRef* instance,
                      std::span<const RuntimeValue> args);
  // Calls a method found with MethodOf on `instance`, without arguments.
  void CallMethod(const RuntimeRef& method, const RuntimeRef& instance);
  // Calls a module function the host was given (a callback).
  void Call(const RuntimeRef& function, std::span<const RuntimeValue> args);
  // Calls a module function with raw pushes: `push` puts the arguments on L
  // and returns their count.
  void CallWith(const RuntimeRef& function, const std::function<int(lua_State*)>& push);

  // Waitable tasks: a module function run as a coroutine that yields
  // runtime.WaitFrames(n), WaitSeconds(s) or WaitRealtime(s) (nothing waits a frame).
  struct TaskStep {
    enum Kind { FRAMES, SECONDS, REALTIME, DONE } kind = DONE;
    double amount = 0;
  };
  RuntimeRef NewTask(const RuntimeRef& function);
  // Runs the task to its next wait; throws RuntimeError when it fails.
  TaskStep Resume(const RuntimeRef& task);

  // References to the value at `index` of the domain's stack.
  RuntimeRef RefAt(lua_State* L, int index);
  void Push(lua_State* L, const RuntimeRef& ref) const;
  static void PushValue(lua_State* L, const RuntimeValue& value);
  static RuntimeValue ToValue(lua_State* L, int index);
  static void PushObject(lua_State* L, const Varnok::Engine::Object* object);
  // The engine object of a userdata argument (null for nil or a gone one);
  // throws RuntimeError for anything else.
  static Varnok::Engine::Object* ToObject(lua_State* L, int index, const char* what);

  static RuntimeDomain* From(lua_State* L);
  lua_State* Raw() const;
  size_t MemoryInUse() const;

 private:
  void PushType(lua_State* L, std::string_view fullName) const;  // the class table, or nil
  // `what` and `detail` name the call in the error ("Type" "Method"); joined
  // only on failure, so a call allocates nothing on the host's side.
  void ProtectedCall(int nargs, int nresults, std::string_view what, std::string_view detail = {});
  std::shared_ptr<RuntimeDomainState> state_;
  int typesRef_ = -2;
};

}  // namespace Varnok3
