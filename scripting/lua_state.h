#pragma once
// The binding layer over the Lua 5.1 C API (LuaJIT): the interpreter with its
// module-loader hook and start-up script, references to Lua values kept in
// the registry, protected calls, class-table registration, and the userdata
// that carries an engine object's liveness record so a destroyed object reads
// as nil. Keeps <lua.hpp> out of the headers that include it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/ref.h"
#include "scripting/script_limits.h"

struct lua_State;

namespace Varnok::Lua {

// A Lua error or a failure raised by the script host (compile errors, a
// script that returned the wrong thing, a protected call that failed).
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference to a Lua value held in the interpreter's registry. Move-only;
// dropping it releases the registry slot at once.
class LuaRef {
 public:
  LuaRef() = default;
  LuaRef(const LuaRef&) = delete;
  LuaRef& operator=(const LuaRef&) = delete;
  LuaRef(LuaRef&& other) noexcept : L_(other.L_), ref_(other.ref_) { other.ref_ = kNoRef; }
  LuaRef& operator=(LuaRef&& other) noexcept;
  ~LuaRef() { Release(); }

  // A reference to the value at `index` of L's stack; nil gives an empty one.
  static LuaRef At(lua_State* L, int index);

  bool IsSet() const { return ref_ >= 0; }
  explicit operator bool() const { return IsSet(); }
  // Pushes the value (nil when empty) onto L, which must belong to the same
  // interpreter.
  void Push(lua_State* L) const;
  void Release();
  // The interpreter's main thread, or null when empty.
  lua_State* State() const { return IsSet() ? L_ : nullptr; }

 protected:
  static constexpr int kNoRef = -2;
  lua_State* L_ = nullptr;  // the main thread: coroutines come and go
  int ref_ = kNoRef;
};

class LuaTable : public LuaRef {
 public:
  LuaTable() = default;
  explicit LuaTable(LuaRef&& r) : LuaRef(std::move(r)) {}
  static LuaTable At(lua_State* L, int index) { return LuaTable(LuaRef::At(L, index)); }

  // Raw sets (no metamethods).
  void Set(int64_t index, double value) const;
  void Set(int64_t index, bool value) const;
  void Set(int64_t index, std::string_view value) const;
  void Set(int64_t index, const Engine::Object* value) const;
  void Set(int64_t index, const LuaRef& value) const;
  void Set(std::string_view key, double value) const;
  void Set(std::string_view key, bool value) const;
  void Set(std::string_view key, std::string_view value) const;
  void Set(std::string_view key, const Engine::Object* value) const;
  void Set(std::string_view key, const LuaRef& value) const;
  void Set(int64_t index, const char* value) const { Set(index, std::string_view(value)); }
  void Set(std::string_view key, const char* value) const { Set(key, std::string_view(value)); }
  void Set(int64_t index, int value) const { Set(index, static_cast<double>(value)); }
  void Set(std::string_view key, int value) const { Set(key, static_cast<double>(value)); }
};

class LuaFunction : public LuaRef {
 public:
  LuaFunction() = default;
  explicit LuaFunction(LuaRef&& r) : LuaRef(std::move(r)) {}
  static LuaFunction At(lua_State* L, int index) { return LuaFunction(LuaRef::At(L, index)); }
};

// A string argument of a library function: nil passes as no value.
using LuaString = std::optional<std::string_view>;

// A value handed to a script where the kinds are only known at run time
// (message arguments). Engine objects are held by liveness record.
using LuaValue = std::variant<std::monostate, bool, double, std::string, Engine::Ref<Engine::Object>>;

class LuaState;

// A protected call: push the function, then its arguments, then Invoke().
// Failures (a Lua error in the callee, a missing function) come out of
// Invoke() as ScriptError with the Lua traceback; the stack is restored on
// every path.
class LuaCall {
 public:
  explicit LuaCall(const LuaRef& function);
  ~LuaCall();
  LuaCall(const LuaCall&) = delete;
  LuaCall& operator=(const LuaCall&) = delete;

  void Push(std::nullptr_t);
  void Push(bool value);
  void Push(int32_t value) { Push(static_cast<double>(value)); }
  void Push(int64_t value) { Push(static_cast<double>(value)); }
  void Push(float value) { Push(static_cast<double>(value)); }
  void Push(double value);
  void Push(std::string_view value);
  void Push(const char* value);  // null pushes nil
  void Push(const std::string& value) { Push(std::string_view(value)); }
  void Push(const std::optional<std::string>& value);
  void Push(const Engine::Object* value);  // null or destroyed pushes nil
  void Push(const LuaRef& value);
  void Push(const LuaValue& value);

  // Calls with the pushed arguments and discards the results. A handler
  // call names its handler ("Start") for the message of a budget that runs
  // out; the view must stay valid during the call.
  void Invoke(std::string_view handler = {});

 private:
  lua_State* L_;
  int base_;  // stack top before the call was set up
  int args_ = 0;
  bool done_ = false;
};

// One interpreter. The process keeps one for its whole life (see
// LuaBehaviour::GetLuaState); tests may make their own.
class LuaState {
 public:
  // The reader serves every chunk the interpreter loads by name: the
  // start-up script and each `require`. It throws when the name is unknown;
  // the view stays valid until the reader's source is replaced.
  using Reader = std::function<std::string_view(std::string_view fileName)>;

  // The binding layer's own start-up script, read through the reader.
  static constexpr std::string_view kStartupScript = "binding/startup";

  // Creates the interpreter: opens the scripts' standard library
  // (script_sandbox.h), installs the module loader (archive only: no search
  // path, no disk), runs the start-up script. Throws ScriptError when that
  // fails. The interpreter runs without the JIT compiler, so that the
  // execution budget also holds in loops (compiled code never checks hooks).
  explicit LuaState(Reader reader, ScriptLimits limits = ScriptLimits::FromSettings());
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* Raw() const { return L_; }
  static LuaState* From(lua_State* L);

  // Every call from the host into Lua goes through here: lua_pcall under the
  // limits. The outermost call starts the budget (calls that Lua makes back
  // into the host and on into Lua share it); past it the running script gets
  // the error "... ran past the script budget ...", raised again at once
  // wherever a script catches it, until the outermost call returns. The
  // message names the handler (`handler`, when the call is one) and the
  // function called, and where it stopped.
  static int ProtectedCall(lua_State* L, int nargs, int nresults, int errfunc, std::string_view handler = {});

  // Compiles text (never bytecode) as a chunk named `chunkName` ("@name"):
  // 0, or Lua's error code with the message on the stack.
  static int LoadText(lua_State* L, std::string_view code, const char* chunkName);

  // Compiles and runs a chunk; throws ScriptError (message and traceback).
  void DoString(std::string_view code, std::string_view chunkName);
  // Runs `code` and returns its first result as text (tests, tools).
  std::string Eval(std::string_view code);

  // Class-table registration: BeginTable("API") opens (or creates) a table
  // under the global namespace; nested BeginTable calls open tables inside
  // the open one; AddFunction registers a C function with up to two string
  // upvalues; EndTable closes the innermost table.
  void BeginTable(std::string_view name);
  void AddFunction(std::string_view name, int (*fn)(lua_State*), std::string_view upvalue1 = {},
                   std::string_view upvalue2 = {});
  void EndTable();

  // Engine objects as userdata. A null or destroyed object pushes nil.
  static void PushObject(lua_State* L, const Engine::Object* obj);
  // The traceback message handler, for protected calls.
  void PushTraceback(lua_State* L) const;

  // The default text of a value: engine objects as "Name (Type)" (or "null"
  // once destroyed), other userdata and tables as "type: address".
  static std::string ToText(lua_State* L, int index);
  // ToText as a Lua function of one argument ("__tostring").
  static int ToStringFunction(lua_State* L);

  const ScriptLimits& Limits() const;
  // New limits from the next call from the host on.
  void SetLimits(const ScriptLimits& limits);
  // Bytes the interpreter holds now.
  size_t MemoryInUse() const;

  struct Guard;  // the limits at run time

 private:
  void Close();
  void InstallLoader();
  void InstallObjectType();

  std::unique_ptr<Guard> guard_;  // outlives L_
  lua_State* L_ = nullptr;
  Reader reader_;
  int tracebackRef_ = -2;
  int openTables_ = 0;
  friend int ArchiveLoaderFind(lua_State* L, LuaState* state, const char* module);
};

}  // namespace Varnok::Lua
