/*
 * Wraps one LuaJIT interpreter in which the script module runs, and gives the host typed access to
 * the classes, instances, callbacks and coroutines inside it. The constructor caps memory, opens a
 * reduced library and runs a prelude that defines the class convention; Load then runs the
 * module's source, whose runtime.Class calls fill the type table the lookups read. Host calls push
 * their values on the Lua stack and pass through ProtectedCall, or Resume for tasks, where the
 * time budget applies and Lua errors become RuntimeError. RuntimeRef objects share the domain's
 * state record and turn unset when the domain is destroyed.
 */
#include "backend/runtime/runtime_domain.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "backend/runtime/runtime_host_api.h"
#include "backend/runtime/runtime_json.h"
#include "backend/runtime/runtime_lua.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/type_info.h"
#include "engine/lua/lua_patterns.h"
#include "engine/scene/scene_object.h"

namespace Varnok3 {

using Varnok::Engine::Log;
using Varnok::Engine::Object;
using Varnok::Engine::Ref;
using Clock = std::chrono::steady_clock;

// Shared by the domain and its RuntimeRefs, and handed to Lua as the allocator's user data. L
// turning null tells the references that the interpreter is closed; used and limit are in bytes,
// budget in seconds.
struct RuntimeDomainState {
  lua_State* L = nullptr;
  RuntimeDomain* domain = nullptr;
  size_t used = 0;
  size_t limit = 0;
  double budget = 0;
  Clock::time_point deadline;
  int depth = 0;  // host-to-module calls running
};

namespace {

constexpr uint64_t kObjectTag = 0x31544e5552524e56ull;  // "VNRRUNT1"
constexpr const char* kObjectMeta = "varnok.runtime.object";
constexpr int kHookEvery = 1000;  // instructions between clock checks

// What the module holds for an engine object: a plain pointer that owns nothing, with the slot and
// generation the object had when it was pushed. Get compares them with ObjectDB first, so a box
// outliving its object yields null instead of a dangling pointer.
struct ObjectBox {
  uint64_t tag;
  Object* ptr;
  uint32_t slot;
  uint32_t gen;
  Object* Get() const { return ptr && Varnok::Engine::ObjectDB::IsLive(slot, gen) ? ptr : nullptr; }
};

// The allocator's user data belongs to the whole interpreter, so this finds the same record from
// the main state and from a task's coroutine.
RuntimeDomainState* StateOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<RuntimeDomainState*>(ud);
}

// The allocator: refuses what would pass the cap (Lua reports "not enough memory").
void* Allocate(void* ud, void* ptr, size_t oldSize, size_t newSize) {
  auto* s = static_cast<RuntimeDomainState*>(ud);
  if (newSize == 0) {
    std::free(ptr);
    s->used -= oldSize;
    return nullptr;
  }
  size_t old = ptr ? oldSize : 0;
  // Growth is checked against the total after the change: with 100 used and a limit of 110,
  // growing a block from 40 to 60 would make 120 and is refused. Shrinking skips the check,
  // because Lua counts on it not to fail.
  if (newSize > old && s->used - old + newSize > s->limit) return nullptr;
  void* p = std::realloc(ptr, newSize);
  // When realloc fails the old block is still there, so the count must not change.
  if (p) s->used = s->used - old + newSize;
  return p;
}

// Runs once per kHookEvery instructions and raises an ordinary Lua error, which unwinds to the
// nearest protected call. With depth 0 no deadline has been set for the running code, so it is not
// looked at.
void BudgetHook(lua_State* L, lua_Debug*) {
  RuntimeDomainState* s = StateOf(L);
  if (s->depth > 0 && Clock::now() > s->deadline)
    luaL_error(L, "LibRuntime: the call ran past its budget of %f s", s->budget);
}

// One call from the host into the module: the budget starts with the outermost.
struct Entry {
  RuntimeDomainState& s;
  explicit Entry(RuntimeDomainState& state) : s(state) {
    // A nested call keeps the deadline of the outermost one. With a budget of 2 s, a module that
    // calls the host after 1.5 s and is entered again from there has 0.5 s left, not 2.
    if (s.depth++ == 0) s.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.budget));
  }
  ~Entry() { --s.depth; }
};

// Message handler for ProtectedCall. It runs where the error was raised, before the stack unwinds,
// while the failing frames can still be listed.
int Traceback(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
  return 1;
}

// What the module gets of the base library, table, string and math.
void OpenSandbox(lua_State* L) {
  const lua_CFunction libs[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
  for (lua_CFunction open : libs) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  for (const char* name : {"load", "loadstring", "dofile", "loadfile", "require", "module"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua_getglobal(L, "string");
  lua_pushnil(L);
  lua_setfield(L, -2, "dump");
  lua_pop(L, 1);
  // The count hook never fires inside a C pattern search: ours has a budget.
  Varnok::Engine::OpenBoundedPatterns(L);
  // Nothing of the loaders survives in the registry either.
  lua_pushnil(L);
  lua_setfield(L, LUA_REGISTRYINDEX, "_LOADED");
}

// Length-based, so embedded zero bytes survive. A value that is neither string nor number gives
// its type, such as '(table)'. lua_tolstring turns a number into a string in place, so this must
// not be used on a key during lua_next.
std::string Describe(lua_State* L, int index) {
  size_t n = 0;
  const char* s = lua_tolstring(L, index, &n);
  return s ? std::string(s, n) : std::string("(") + luaL_typename(L, index) + ")";
}

// A component goes by its object's name.
const std::string& NameOf(const Object& o) {
  auto* c = dynamic_cast<const Varnok::Engine::Component*>(&o);
  return c && c->GetSceneObject() ? c->GetSceneObject()->GetName() : o.GetName();
}

int ObjectGetName(lua_State* L) {
  return Guarded(L, [&] {
    Object* o = RuntimeDomain::ToObject(L, 1, "self");
    if (!o) throw RuntimeError("GetName: the object is gone");
    lua_pushstring(L, NameOf(*o).c_str());
    return 1;
  });
}
int ObjectIsAlive(lua_State* L) {
  return Guarded(L, [&] {
    lua_pushboolean(L, RuntimeDomain::ToObject(L, 1, "self") != nullptr);
    return 1;
  });
}
int ObjectTypeName(lua_State* L) {
  return Guarded(L, [&] {
    Object* o = RuntimeDomain::ToObject(L, 1, "self");
    if (!o) throw RuntimeError("GetTypeName: the object is gone");
    lua_pushlstring(L, o->GetType().name.data(), o->GetType().name.size());
    return 1;
  });
}
// PushObject makes a new box each time, so two boxes of one object are different Lua values; this
// __eq makes == compare the object they stand for. Table keys do not use __eq, so a box is no
// dependable key.
int ObjectEquals(lua_State* L) {
  auto* a = static_cast<ObjectBox*>(lua_touserdata(L, 1));
  auto* b = static_cast<ObjectBox*>(lua_touserdata(L, 2));
  lua_pushboolean(L, a && b && a->ptr == b->ptr && a->slot == b->slot && a->gen == b->gen);
  return 1;
}
int ObjectToString(lua_State* L) {
  auto* box = static_cast<ObjectBox*>(lua_touserdata(L, 1));
  Object* o = box ? box->Get() : nullptr;
  if (o) {
    std::string text = NameOf(*o) + " (" + std::string(o->GetType().name) + ")";
    lua_pushlstring(L, text.data(), text.size());
  } else {
    lua_pushliteral(L, "null");
  }
  return 1;
}

int Print(lua_State* L) {
  return Guarded(L, [&] {
    // Tables, functions and engine objects print as their type name, without calling __tostring:
    // print('a', nil, {}) logs a, nil and table with tabs between.
    std::string line;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
      if (i > 1) line += '\t';
      if (lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER) {
        line += Describe(L, i);
      } else if (lua_isnil(L, i)) {
        line += "nil";
      } else if (lua_isboolean(L, i)) {
        line += lua_toboolean(L, i) ? "true" : "false";
      } else {
        line += luaL_typename(L, i);
      }
    }
    Log::Info("LibRuntime: " + line);
    return 0;
  });
}

int JsonDecode(lua_State* L) {
  return Guarded(L, [&] {
    if (lua_type(L, 1) != LUA_TSTRING) throw RuntimeError("runtime.json.decode: expected a text");
    size_t n = 0;
    const char* s = lua_tolstring(L, 1, &n);
    nlohmann::json value = nlohmann::json::parse(std::string_view(s, n), nullptr, false);
    if (value.is_discarded()) throw RuntimeError("runtime.json.decode: not JSON");
    PushJson(L, value);
    return 1;
  });
}
int JsonEncode(lua_State* L) {
  return Guarded(L, [&] {
    // Compact output on one line. Lua strings may hold arbitrary bytes, and the replace handler
    // puts a replacement character where they are not UTF-8 instead of throwing.
    std::string text = LuaToJson(L, 1).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

// The class convention (docs/runtime-module.md), in the module's own
// interpreter. It receives the type table the host reads and the host's
// functions.
constexpr const char* kPrelude = R"lua(
local types, host = ...
runtime = { json = { decode = host.decode, encode = host.encode, null = host.null } }
print = host.print
runtime.Log = host.print

local simple = { int = true, float = true, string = true, bool = true, object = true, list = true, dict = true, table = true }
local function parseKind(kind)
  if type(kind) ~= "string" then return nil end
  local outer, inner = string.match(kind, "^(%a+)<([%a_][%w_]*)>$")
  if outer then
    if outer ~= "list" and outer ~= "dict" then return nil end
    return outer, inner
  end
  if simple[kind] then return kind, "" end
  if string.match(kind, "^%u[%w_]*$") then return "object", kind end
  return nil
end

local function isClass(c) return type(c) == "table" and rawget(c, "__typeName") ~= nil end

local function declares(cls, field)
  local c, guard = cls, 0
  while c ~= nil and guard < 64 do
    if rawget(c, "__fieldKinds")[field] then return true end
    c, guard = rawget(c, "__base"), guard + 1
  end
  return false
end

function runtime.Class(decl)
  if type(decl) ~= "table" then error("runtime.Class takes {name = ..., base = ..., fields = ..., defaults = ...}", 2) end
  local name = decl.name
  if type(name) ~= "string" then error("runtime.Class: name must be the full type name", 2) end
  for segment in string.gmatch(name .. ".", "([^.]*)%.") do
    if not string.match(segment, "^[%a_][%w_]*$") then error("runtime.Class: '" .. name .. "' is not a full type name", 2) end
  end
  if types[name] ~= nil then error("runtime.Class: type '" .. name .. "' is defined twice", 2) end
  local base = decl.base
  if base ~= nil and not isClass(base) then error("runtime.Class: the base of '" .. name .. "' is not a class", 2) end
  if decl.fields ~= nil and type(decl.fields) ~= "table" then error("runtime.Class: fields of '" .. name .. "' must be a table", 2) end
  local kinds, objectTypes = {}, {}
  for field, kind in pairs(decl.fields or {}) do
    if type(field) ~= "string" or not string.match(field, "^[%a_][%w_]*$") then
      error("runtime.Class: a field name of '" .. name .. "' is not a name", 2)
    end
    local k, t = parseKind(kind)
    if not k then
      error("runtime.Class: field '" .. field .. "' of '" .. name .. "' has the unknown type '" .. tostring(kind) ..
            "' (int, float, string, bool, object, list, dict, table, an engine type name, list<T> or dict<T>)", 2)
    end
    kinds[field], objectTypes[field] = k, t
  end
  local cls = { __typeName = name, __base = base, __fieldKinds = kinds, __fieldTypes = objectTypes,
                __defaults = decl.defaults or {} }
  for field in pairs(cls.__defaults) do
    if not kinds[field] and not (base and declares(base, field)) then
      error("runtime.Class: a default for '" .. tostring(field) .. "', which '" .. name .. "' does not declare", 2)
    end
  end
  cls.__index = cls
  setmetatable(cls, { __index = base, __tostring = function() return "class " .. name end })
  types[name] = cls
  return cls
end

local function zero(kind)
  if kind == "int" or kind == "float" then return 0 end
  if kind == "string" then return "" end
  if kind == "bool" then return false end
  if kind == "list" or kind == "dict" or kind == "table" then return {} end
  return nil
end

local function copy(v)
  if type(v) ~= "table" then return v end
  local t = {}
  for k, e in pairs(v) do t[k] = copy(e) end
  return t
end

local function chainOf(cls)
  local chain, c = {}, cls
  while c ~= nil do
    if #chain >= 64 then error("the base chain of '" .. cls.__typeName .. "' does not end", 3) end
    table.insert(chain, 1, c)
    c = rawget(c, "__base")
  end
  return chain
end

function runtime.New(cls)
  if type(cls) == "string" then cls = types[cls] end
  if not isClass(cls) then error("runtime.New takes a class or a full type name", 2) end
  local o = {}
  for _, c in ipairs(chainOf(cls)) do
    for field, kind in pairs(c.__fieldKinds) do o[field] = zero(kind) end
    for field, value in pairs(c.__defaults) do o[field] = copy(value) end
  end
  return setmetatable(o, cls)
end

function runtime.TypeOf(o)
  local mt = getmetatable(o)
  return isClass(mt) and mt.__typeName or nil
end

local fits = {
  int = function(v) return type(v) == "number" and v == math.floor(v) end,
  float = function(v) return type(v) == "number" end,
  string = function(v) return type(v) == "string" end,
  bool = function(v) return type(v) == "boolean" end,
  list = function(v) return type(v) == "table" end,
  dict = function(v) return type(v) == "table" end,
  table = function(v) return type(v) == "table" end,
}

-- An object of the class from a JSON object: members named like declared
-- fields fill them (objects cannot come from JSON); others are ignored.
function runtime.FromJson(cls, text)
  if type(cls) == "string" then cls = types[cls] end
  if not isClass(cls) then error("runtime.FromJson takes a class or a full type name", 2) end
  local data = host.decode(text)
  if type(data) ~= "table" then error("runtime.FromJson: the text is no JSON object", 2) end
  local o = runtime.New(cls)
  for _, c in ipairs(chainOf(cls)) do
    for field, kind in pairs(c.__fieldKinds) do
      local v = data[field]
      if v ~= nil and v ~= host.null and kind ~= "object" then
        if not fits[kind](v) then
          error(string.format("runtime.FromJson: '%s' of %s is a %s, not %s", field, cls.__typeName, type(v), kind), 2)
        end
        o[field] = v
      end
    end
  end
  return o
end

function runtime.WaitFrames(n) return { __wait = "frames", amount = n or 1 } end
function runtime.WaitSeconds(s) return { __wait = "seconds", amount = s or 0 } end
function runtime.WaitRealtime(s) return { __wait = "realtime", amount = s or 0 } end
)lua";

}  // namespace

// ---- references ----

RuntimeRef::RuntimeRef(RuntimeRef&& other) noexcept : state_(std::move(other.state_)), ref_(other.ref_) {
  other.ref_ = -2;
}
RuntimeRef& RuntimeRef::operator=(RuntimeRef&& other) noexcept {
  if (this != &other) {
    Release();
    state_ = std::move(other.state_);
    ref_ = other.ref_;
    other.ref_ = -2;
  }
  return *this;
}
bool RuntimeRef::IsSet() const { return state_ && state_->L && ref_ >= 0; }
void RuntimeRef::Release() {
  // With the interpreter closed there is no registry left to clean, so just the share of the state
  // record is dropped.
  if (state_ && state_->L && ref_ >= 0) luaL_unref(state_->L, LUA_REGISTRYINDEX, ref_);
  state_.reset();
  ref_ = -2;
}

// ---- domain ----

RuntimeDomain::Limits RuntimeDomain::LimitsFromSettings() {
  Limits l;
  float budget = Varnok::Engine::Settings::GetFloat("runtime.budgetSeconds", static_cast<float>(l.budgetSeconds));
  if (budget > 0) l.budgetSeconds = budget;
  // Settings count in megabytes and the limits in bytes: a shift by 20 converts, so 64 becomes
  // 67108864.
  int64_t mb = Varnok::Engine::Settings::GetInt("runtime.memoryMegabytes", static_cast<int64_t>(l.memoryBytes >> 20));
  // Values from 1 to 4095 are taken. 4096 shifted by 20 is 2 to the 32nd, the first size a 32-bit
  // size_t cannot hold.
  if (mb > 0 && mb < 4096) l.memoryBytes = static_cast<size_t>(mb) << 20;
  return l;
}

RuntimeDomain::RuntimeDomain(Limits limits) : state_(std::make_shared<RuntimeDomainState>()) {
  state_->domain = this;
  // Set before lua_newstate, which already calls Allocate: a limit still at 0 would refuse the
  // first block.
  state_->limit = limits.memoryBytes;
  state_->budget = limits.budgetSeconds;
  lua_State* L = lua_newstate(&Allocate, state_.get());
  if (!L) throw RuntimeError("LibRuntime: cannot create its interpreter");
  state_->L = L;
  // Compiled code never checks hooks: the budget needs the interpreter.
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, kHookEvery);
  OpenSandbox(L);

  luaL_newmetatable(L, kObjectMeta);
  lua_newtable(L);
  const luaL_Reg methods[] = {{"GetName", &ObjectGetName}, {"IsAlive", &ObjectIsAlive}, {"GetTypeName", &ObjectTypeName},
                              {nullptr, nullptr}};
  luaL_register(L, nullptr, methods);
  OpenHostObjectMethods(L);  // the host component's operations
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &ObjectEquals);
  lua_setfield(L, -2, "__eq");
  lua_pushcfunction(L, &ObjectToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushliteral(L, "engine object");
  lua_setfield(L, -2, "__metatable");
  lua_pop(L, 1);

  lua_newtable(L);
  // The type table lives in the registry, where module code has no name for it; the prelude's
  // runtime.Class writes it and PushType reads it.
  typesRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
  if (luaL_loadbuffer(L, kPrelude, std::strlen(kPrelude), "=runtime") != 0)
    throw RuntimeError("LibRuntime: the class convention does not compile: " + Describe(L, -1));
  lua_rawgeti(L, LUA_REGISTRYINDEX, typesRef_);
  lua_newtable(L);
  const luaL_Reg host[] = {{"decode", &JsonDecode}, {"encode", &JsonEncode}, {"print", &Print}, {nullptr, nullptr}};
  luaL_register(L, nullptr, host);
  PushJsonNull(L);
  lua_setfield(L, -2, "null");
  ProtectedCall(2, 0, "the class convention");
  OpenClientApi(L);  // the `client` table: RPC, cipher, checksums
}

RuntimeDomain::~RuntimeDomain() {
  lua_State* L = state_->L;
  state_->L = nullptr;  // every RuntimeRef reads as unset from now on
  // A reference released while lua_close runs finds L null and does not call into the closing
  // state.
  if (L) lua_close(L);
}

lua_State* RuntimeDomain::Raw() const { return state_->L; }
size_t RuntimeDomain::MemoryInUse() const { return state_->used; }
RuntimeDomain* RuntimeDomain::From(lua_State* L) { return StateOf(L)->domain; }

void RuntimeDomain::ProtectedCall(int nargs, int nresults, std::string_view what, std::string_view detail) {
  lua_State* L = state_->L;
  // Expects the function below its nargs arguments on the stack. With 5 slots in use and 2
  // arguments, base is 3: the handler goes in there, the function moves to 4 and the arguments to
  // 5 and 6. Removing slot 3 afterwards leaves just the results, or the error value.
  int base = lua_gettop(L) - nargs;
  lua_pushcfunction(L, &Traceback);
  lua_insert(L, base);
  int rc;
  {
    Entry entry(*state_);
    rc = lua_pcall(L, nargs, nresults, base);
  }
  lua_remove(L, base);
  if (rc != 0) {
    std::string message = Describe(L, -1);
    lua_pop(L, 1);
    // Lua does not run the message handler for memory errors, so the text is built here from the
    // cap.
    if (rc == LUA_ERRMEM) message = "not enough memory (the module's cap is " + std::to_string(state_->limit >> 20) + " MB)";
    throw RuntimeError(fmt::format("LibRuntime: {}{}{} failed: {}", what, detail.empty() ? "" : ".", detail, message));
  }
}

// Compiles the source and runs its top level, where the runtime.Class calls register the types. A
// failure part of the way leaves the types registered so far, and LoadRuntime then discards the
// whole domain.
void RuntimeDomain::Load(std::string_view source, const std::string& chunkName) {
  lua_State* L = state_->L;
  // LuaJIT runs bytecode unverified: only source text is taken.
  if (!source.empty() && source.front() == '\x1b')
    throw RuntimeError("LibRuntime: '" + chunkName + "' is precompiled bytecode; only source text is loaded");
  if (luaL_loadbufferx(L, source.data(), source.size(), ("=" + chunkName).c_str(), "t") != 0) {
    std::string message = Describe(L, -1);
    lua_pop(L, 1);
    throw RuntimeError("LibRuntime: '" + chunkName + "' does not compile: " + message);
  }
  ProtectedCall(0, 0, chunkName);
}

void RuntimeDomain::PushType(lua_State* L, std::string_view fullName) const {
  lua_rawgeti(L, LUA_REGISTRYINDEX, typesRef_);
  lua_pushlstring(L, fullName.data(), fullName.size());
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

bool RuntimeDomain::HasType(std::string_view fullName) const {
  lua_State* L = state_->L;
  PushType(L, fullName);
  bool found = lua_istable(L, -1);
  lua_pop(L, 1);
  return found;
}

std::vector<std::string> RuntimeDomain::TypeNames() const {
  lua_State* L = state_->L;
  std::vector<std::string> names;
  lua_rawgeti(L, LUA_REGISTRYINDEX, typesRef_);
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    // The type is tested first because lua_tostring on a number key would change it in place and
    // break lua_next.
    if (lua_type(L, -2) == LUA_TSTRING) names.push_back(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> RuntimeDomain::BaseOf(std::string_view fullName) const {
  lua_State* L = state_->L;
  PushType(L, fullName);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw RuntimeError(fmt::format("LibRuntime has no type '{}'", fullName));
  }
  lua_getfield(L, -1, "__base");  // raw enough: classes keep it in their own table
  std::optional<std::string> base;
  if (lua_istable(L, -1)) {
    lua_pushliteral(L, "__typeName");
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TSTRING) base = lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 2);
  return base;
}

// Lists what the class itself declares, without its bases; FillFields walks those through BaseOf.
// A field declared as Lamp comes out as kind OBJECT with objectType Lamp, and one declared as int
// as INT with an empty objectType.
std::vector<RuntimeField> RuntimeDomain::DeclaredFields(std::string_view fullName) const {
  lua_State* L = state_->L;
  PushType(L, fullName);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw RuntimeError(fmt::format("LibRuntime has no type '{}'", fullName));
  }
  std::vector<RuntimeField> fields;
  const int cls = lua_gettop(L);
  lua_pushliteral(L, "__fieldKinds");
  lua_rawget(L, cls);
  const int kinds = lua_gettop(L);
  lua_pushliteral(L, "__fieldTypes");
  lua_rawget(L, cls);
  const int objectTypes = lua_gettop(L);
  if (lua_istable(L, kinds) && lua_istable(L, objectTypes)) {
    lua_pushnil(L);
    while (lua_next(L, kinds) != 0) {
      if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TSTRING) {
        RuntimeField f;
        f.name = lua_tostring(L, -2);
        std::string kind = lua_tostring(L, -1);
        using K = RuntimeField::Kind;
        // The prelude has already reduced the declaration to these words; 'table' is the one left
        // for OTHER, which FillFields does not fill.
        f.kind = kind == "int" ? K::INT : kind == "float" ? K::FLOAT : kind == "string" ? K::STRING
               : kind == "bool" ? K::BOOL : kind == "object" ? K::OBJECT : kind == "list" ? K::LIST
               : kind == "dict" ? K::DICT : K::OTHER;
        // lua_rawget replaces the key it is given, and lua_next still needs the original, so a
        // copy is looked up.
        lua_pushvalue(L, -2);
        lua_rawget(L, objectTypes);
        if (lua_type(L, -1) == LUA_TSTRING) f.objectType = lua_tostring(L, -1);
        lua_pop(L, 1);
        fields.push_back(std::move(f));
      }
      lua_pop(L, 1);
    }
  }
  lua_settop(L, cls - 1);
  // lua_next has no defined order; sorting by name makes field filling and its log lines the same
  // in each run.
  std::sort(fields.begin(), fields.end(), [](const RuntimeField& a, const RuntimeField& b) { return a.name < b.name; });
  return fields;
}

bool RuntimeDomain::HasMethod(std::string_view type, std::string_view method) const {
  lua_State* L = state_->L;
  PushType(L, type);
  bool found = false;
  if (lua_istable(L, -1)) {
    lua_pushlstring(L, method.data(), method.size());
    lua_gettable(L, -2);  // through the bases
    found = lua_isfunction(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return found;
}

// Looks the method up once, through the bases too, and keeps the function itself, so a function
// assigned to the class later is not seen by the holder. The reference is empty when the name
// leads to no function.
RuntimeRef RuntimeDomain::MethodOf(std::string_view type, std::string_view method) {
  lua_State* L = state_->L;
  RuntimeRef r;
  PushType(L, type);
  if (lua_istable(L, -1)) {
    lua_pushlstring(L, method.data(), method.size());
    lua_gettable(L, -2);
    if (lua_isfunction(L, -1)) r = RefAt(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return r;
}

void RuntimeDomain::CallMethod(const RuntimeRef& method, const RuntimeRef& instance) {
  lua_State* L = state_->L;
  Push(L, method);
  Push(L, instance);
  if (!lua_isfunction(L, -2) || !lua_istable(L, -1)) {
    lua_pop(L, 2);
    throw RuntimeError("LibRuntime: the method or its object is gone (the module was unloaded)");
  }
  ProtectedCall(1, 0, "the method");
}

RuntimeRef RuntimeDomain::RefAt(lua_State* L, int index) {
  RuntimeRef r;
  if (lua_isnil(L, index)) return r;
  // luaL_ref pops what it stores, so a copy goes in and the caller's stack stays as it was.
  lua_pushvalue(L, index);
  r.state_ = state_;
  r.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  return r;
}

void RuntimeDomain::Push(lua_State* L, const RuntimeRef& ref) const {
  // Slot numbers have a meaning in one interpreter alone: slot 7 of a replaced module may be
  // something else in this one, hence the comparison of states.
  if (ref.IsSet() && ref.state_ == state_) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref.ref_);
  } else {
    lua_pushnil(L);
  }
}

RuntimeRef RuntimeDomain::NewInstance(std::string_view type) {
  lua_State* L = state_->L;
  if (!HasType(type)) throw RuntimeError(fmt::format("LibRuntime has no type '{}'", type));
  lua_getglobal(L, "runtime");
  lua_getfield(L, -1, "New");
  lua_remove(L, -2);
  lua_pushlstring(L, type.data(), type.size());
  // runtime.New fills zero values and then defaults class by class, the most basic first, so a
  // derived class's default replaces its base's. Tables are copied, so instances do not share
  // them.
  ProtectedCall(1, 1, type, "New");
  RuntimeRef r = RefAt(L, -1);
  lua_pop(L, 1);
  return r;
}

namespace {
// Leaves the instance and the key on the stack, ready for a raw get, or for a raw set once a value
// is pushed. On failure the stack is as before.
void PushInstanceAndKey(lua_State* L, const RuntimeDomain& d, const RuntimeRef& instance, const std::string& name) {
  d.Push(L, instance);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw RuntimeError("LibRuntime: the object is gone (the module was unloaded)");
  }
  lua_pushlstring(L, name.data(), name.size());
}
}  // namespace

void RuntimeDomain::SetField(const RuntimeRef& instance, const std::string& name, const RuntimeValue& value) {
  lua_State* L = state_->L;
  PushInstanceAndKey(L, *this, instance, name);
  PushValue(L, value);
  // A raw write, which does not ask whether the class declares the name; Host can be set this way.
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void RuntimeDomain::SetList(const RuntimeRef& instance, const std::string& name, const std::vector<Ref<Object>>& objects) {
  lua_State* L = state_->L;
  PushInstanceAndKey(L, *this, instance, name);
  lua_createtable(L, static_cast<int>(objects.size()), 0);
  int i = 1;
  for (const auto& o : objects) {
    // A hole would end the list early: a missing object is false.
    if (o) {
      PushObject(L, o.Get());
    } else {
      lua_pushboolean(L, 0);
    }
    // The box or false is popped as slot i: {A, null, B} becomes A, false, B with length 3.
    lua_rawseti(L, -2, i++);
  }
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void RuntimeDomain::SetDict(const RuntimeRef& instance, const std::string& name,
                            const std::vector<std::pair<std::string, Ref<Object>>>& pairs) {
  lua_State* L = state_->L;
  PushInstanceAndKey(L, *this, instance, name);
  lua_createtable(L, 0, static_cast<int>(pairs.size()));
  for (const auto& [key, o] : pairs) {
    lua_pushlstring(L, key.data(), key.size());
    // A null object is pushed as nil, so its key is left out, unlike in SetList. With a repeated
    // key the later pair decides.
    PushObject(L, o.Get());
    lua_rawset(L, -3);
  }
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

RuntimeValue RuntimeDomain::GetField(const RuntimeRef& instance, const std::string& name) {
  lua_State* L = state_->L;
  PushInstanceAndKey(L, *this, instance, name);
  lua_rawget(L, -2);
  RuntimeValue v = ToValue(L, -1);
  lua_pop(L, 2);
  return v;
}

int64_t RuntimeDomain::FieldLength(const RuntimeRef& instance, const std::string& name) {
  lua_State* L = state_->L;
  PushInstanceAndKey(L, *this, instance, name);
  lua_rawget(L, -2);
  int64_t n = -1;
  if (lua_istable(L, -1)) {
    n = 0;
    lua_pushnil(L);
    // Counting pairs works for lists and dictionaries alike. An empty table gives 0, and a field
    // that is no table leaves -1.
    while (lua_next(L, -2) != 0) {
      ++n;
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 2);
  return n;
}

std::string RuntimeDomain::TypeOf(const RuntimeRef& instance) {
  lua_State* L = state_->L;
  Push(L, instance);
  std::string type;
  // runtime.New makes the class the instance's metatable, so its __typeName is the type. Nothing
  // is pushed when there is no metatable, hence the pops inside the branch.
  if (lua_getmetatable(L, -1)) {
    lua_pushliteral(L, "__typeName");
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TSTRING) type = lua_tostring(L, -1);
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
  return type;
}

void RuntimeDomain::PushObject(lua_State* L, const Object* object) {
  if (!object) {
    lua_pushnil(L);
    return;
  }
  auto* box = static_cast<ObjectBox*>(lua_newuserdata(L, sizeof(ObjectBox)));
  *box = {kObjectTag, const_cast<Object*>(object), object->LiveSlot(), object->LiveGeneration()};
  luaL_getmetatable(L, kObjectMeta);
  lua_setmetatable(L, -2);
}

Object* RuntimeDomain::ToObject(lua_State* L, int index, const char* what) {
  if (lua_isnil(L, index) || lua_isnone(L, index)) return nullptr;
  // The size is compared before the tag is read, so a smaller userdata is not read past its end.
  if (lua_type(L, index) == LUA_TUSERDATA && lua_objlen(L, index) == sizeof(ObjectBox)) {
    auto* box = static_cast<ObjectBox*>(lua_touserdata(L, index));
    if (box->tag == kObjectTag) return box->Get();
  }
  throw RuntimeError(fmt::format("{}: expected an engine object, got {}", what, luaL_typename(L, index)));
}

void RuntimeDomain::PushValue(lua_State* L, const RuntimeValue& value) {
  std::visit(
      [L](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) lua_pushnil(L);
        else if constexpr (std::is_same_v<T, bool>) lua_pushboolean(L, v);
        else if constexpr (std::is_same_v<T, double>) lua_pushnumber(L, v);
        else if constexpr (std::is_same_v<T, std::string>) lua_pushlstring(L, v.data(), v.size());
        else PushObject(L, v.Get());
      },
      value);
}

RuntimeValue RuntimeDomain::ToValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER: return static_cast<double>(lua_tonumber(L, index));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      return std::string(s, n);
    }
    case LUA_TUSERDATA:
      if (lua_objlen(L, index) == sizeof(ObjectBox)) {
        auto* box = static_cast<ObjectBox*>(lua_touserdata(L, index));
        if (box->tag == kObjectTag) return Ref<Object>(box->Get());
      }
      return {};
    default: return {};
  }
}

RuntimeValue RuntimeDomain::Invoke(std::string_view type, std::string_view method, const RuntimeRef* instance,
                                   std::span<const RuntimeValue> args) {
  lua_State* L = state_->L;
  PushType(L, type);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    throw RuntimeError(fmt::format("LibRuntime has no type '{}'", type));
  }
  lua_pushlstring(L, method.data(), method.size());
  lua_gettable(L, -2);
  lua_remove(L, -2);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    throw RuntimeError(fmt::format("LibRuntime: type '{}' has no method '{}'", type, method));
  }
  int nargs = static_cast<int>(args.size());
  // Lua does not grow its stack by itself for pushes from C++; the extra slots leave room for the
  // instance and the message handler.
  if (!lua_checkstack(L, nargs + 4)) throw RuntimeError("LibRuntime: too many arguments");
  // The instance goes first and becomes self; without one the method is called with just args, as
  // a static function.
  if (instance) {
    Push(L, *instance);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 2);
      throw RuntimeError(fmt::format("LibRuntime: {}.{}: the object is gone", type, method));
    }
    ++nargs;
  }
  for (const RuntimeValue& a : args) PushValue(L, a);
  // One result is asked for: further ones are dropped, and a method that returns nothing yields
  // nil, which ToValue makes an empty value.
  ProtectedCall(nargs, 1, type, method);
  RuntimeValue result = ToValue(L, -1);
  lua_pop(L, 1);
  return result;
}

void RuntimeDomain::Call(const RuntimeRef& function, std::span<const RuntimeValue> args) {
  CallWith(function, [&](lua_State* L) {
    for (const RuntimeValue& a : args) PushValue(L, a);
    return static_cast<int>(args.size());
  });
}

// push puts the arguments on the stack and returns how many it left there; this count must be
// exact, because ProtectedCall finds the function by it.
void RuntimeDomain::CallWith(const RuntimeRef& function, const std::function<int(lua_State*)>& push) {
  lua_State* L = state_->L;
  if (!L) throw RuntimeError("LibRuntime is not loaded");
  Push(L, function);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    throw RuntimeError("LibRuntime: the callback is gone (the module was unloaded)");
  }
  // Index of the function. If push throws after leaving two arguments above slot 3, cutting the
  // stack to 2 removes them and the function.
  int top = lua_gettop(L);
  int n;
  try {
    n = push(L);
  } catch (...) {
    lua_settop(L, top - 1);
    throw;
  }
  ProtectedCall(n, 0, "a callback");
}

RuntimeRef RuntimeDomain::NewTask(const RuntimeRef& function) {
  lua_State* L = state_->L;
  lua_State* thread = lua_newthread(L);
  // The function waits on the coroutine's own stack, where the first lua_resume picks it up. The
  // registry is shared, so Push works there as well.
  Push(thread, function);
  if (!lua_isfunction(thread, -1)) {
    lua_pop(L, 1);
    throw RuntimeError("LibRuntime: a task needs a function");
  }
  RuntimeRef r = RefAt(L, -1);
  lua_pop(L, 1);
  return r;
}

RuntimeDomain::TaskStep RuntimeDomain::Resume(const RuntimeRef& task) {
  lua_State* L = state_->L;
  if (!L) throw RuntimeError("LibRuntime is not loaded");
  Push(L, task);
  lua_State* thread = lua_tothread(L, -1);
  lua_pop(L, 1);  // the registry keeps it
  if (!thread) throw RuntimeError("LibRuntime: the task is gone");
  // 0 means not started yet and LUA_YIELD means waiting; any other status is left by an error,
  // after which a coroutine cannot go on.
  int status = lua_status(thread);
  if (status != 0 && status != LUA_YIELD) throw RuntimeError("LibRuntime: the task has failed before");
  int nargs = 0;
  int rc;
  {
    // A new deadline starts with each resume made outside another call, so the time a task spends
    // waiting is not charged.
    Entry entry(*state_);
    rc = lua_resume(thread, nargs);
  }
  TaskStep step;
  if (rc == 0) {
    lua_settop(thread, 0);
    return step;  // DONE
  }
  if (rc != LUA_YIELD) {
    std::string message = Describe(thread, -1);
    // lua_resume takes no message handler, but it leaves the failed coroutine's stack in place, so
    // the traceback can be read from it afterwards and is built on L.
    luaL_traceback(L, thread, message.c_str(), 0);
    message = Describe(L, -1);
    lua_pop(L, 1);
    lua_settop(thread, 0);
    throw RuntimeError("LibRuntime: a task failed: " + message);
  }
  // A yield without a wait table means one frame.
  step.kind = TaskStep::FRAMES;
  step.amount = 1;
  // The yielded values lie at the bottom of the coroutine's stack. Yielding runtime.WaitSeconds(2)
  // leaves a table with __wait 'seconds' and amount 2, which gives SECONDS and 2; 'frames' keeps
  // the kind set above.
  if (lua_gettop(thread) >= 1 && lua_istable(thread, 1)) {
    lua_getfield(thread, 1, "__wait");
    lua_getfield(thread, 1, "amount");
    std::string wait = lua_type(thread, -2) == LUA_TSTRING ? lua_tostring(thread, -2) : "";
    double amount = lua_isnumber(thread, -1) ? lua_tonumber(thread, -1) : 1;
    if (wait == "seconds") step.kind = TaskStep::SECONDS;
    else if (wait == "realtime") step.kind = TaskStep::REALTIME;
    step.amount = amount;
  }
  // Emptied so that the next yield's value is at index 1 again.
  lua_settop(thread, 0);
  return step;
}

}  // namespace Varnok3
