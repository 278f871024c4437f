/*
 * Runs Lua interpreters for the engine: creates them, loads their modules through a reader,
 * carries values and objects across the C API, and holds scripts to a time and memory budget. Host
 * calls go through ProtectedCall, which sets the deadline that BudgetHook checks and the depth
 * that also switches on the memory cap in GuardedAlloc. Lua values outlive a call as registry
 * references, which are released only while their interpreter is still in the process-wide list of
 * live states. That list, the per-interpreter slots and the guard are shared state without locks.
 * Errors cross from Lua to C++ as ScriptError.
 */
#include "scripting/lua_state.h"

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <fmt/format.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "scripting/lua_bind.h"
#include "scripting/script_sandbox.h"

namespace Varnok::Lua {

namespace {

// Interpreters alive in this process (normally one), for finding the state
// that owns a lua_State*, and the registry key under which each state knows
// itself (coroutines have their own lua_State* but share the registry).
std::vector<LuaState*>& LiveStates() {
  static std::vector<LuaState*> states;
  return states;
}
// Only the address of this variable matters, as a registry key that no other code can hit by
// chance; its value is not read.
char kStateKey;

// Compares pointers and never looks inside L, so it may be asked about an interpreter that is
// already closed. LuaRef::Release depends on this.
bool IsLiveMainThread(lua_State* L) {
  for (LuaState* s : LiveStates())
    if (s->Raw() == L) return true;
  return false;
}

// Registry slots each interpreter keeps, looked up from any of its threads.
struct StateSlots {
  int objectCache = LUA_NOREF;  // weak table: live slot -> userdata
  int objectMeta = LUA_NOREF;
};
std::vector<std::pair<lua_State*, StateSlots>>& Slots() {
  static std::vector<std::pair<lua_State*, StateSlots>> slots;
  return slots;
}
// Adds an empty entry on first use. The reference points into the vector, so it must not be kept
// past the creation or closing of another interpreter.
StateSlots& SlotsOf(lua_State* main) {
  for (auto& [L, s] : Slots())
    if (L == main) return s;
  Slots().emplace_back(main, StateSlots{});
  return Slots().back().second;
}

// A coroutine is mapped to the main thread of its interpreter; a thread that belongs to no
// LuaState comes back unchanged.
lua_State* MainThread(lua_State* L) {
  if (IsLiveMainThread(L)) return L;
  LuaState* s = LuaState::From(L);
  return s ? s->Raw() : L;
}

// The text of a value as tostring shows it: numbers and strings as Lua
// writes them, engine objects by name and type.
void WriteText(lua_State* L, int index, fmt::memory_buffer& out) {
  auto append = [&out](std::string_view t) { out.append(t.data(), t.data() + t.size()); };
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      append("nil");
      return;
    case LUA_TBOOLEAN:
      append(lua_toboolean(L, index) ? "true" : "false");
      return;
    case LUA_TNUMBER:
    case LUA_TSTRING: {
      lua_pushvalue(L, index);  // tolstring converts numbers in place
      size_t n = 0;
      const char* s = lua_tolstring(L, -1, &n);
      append(std::string_view(s, n));
      lua_pop(L, 1);
      return;
    }
    case LUA_TUSERDATA:
      // Userdata that is not an engine object box falls through to the "type: address" form.
      if (const Bind::ObjectBox* box = Bind::ToObjectBox(L, index)) {
        const Engine::Object* obj = box->Get();
        if (!obj) {
          append("null");
        } else {
          fmt::format_to(std::back_inserter(out), "{0} ({1})", obj->GetName(), obj->GetType().fullName);
        }
        return;
      }
      [[fallthrough]];
    default:
      fmt::format_to(std::back_inserter(out), "{0}: {1}", lua_typename(L, lua_type(L, index)), lua_topointer(L, index));
  }
}

// Texts made in C++ for Lua: a failure to make one (out of memory) gives a
// fixed text instead of an exception in a Lua frame. The text is written on
// the stack (scripts print and concatenate objects every frame).
void PushTextOf(lua_State* L, int index) {
  bool made = false;
  try {
    fmt::memory_buffer text;
    WriteText(L, index, text);
    lua_pushlstring(L, text.data(), text.size());
    made = true;
  } catch (const std::exception&) {
  }
  if (!made) lua_pushliteral(L, "(no text)");
}

// The message handler of protected calls. An error value may be a table or nil, for which
// lua_tostring gives null, so it is turned into text first. Level 1 leaves this handler itself out
// of the trace.
int Traceback(lua_State* L) {
  if (!lua_isstring(L, 1)) {
    PushTextOf(L, 1);
    lua_replace(L, 1);
  }
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}

}  // namespace

// ---- limits ----------------------------------------------------------------

struct LuaState::Guard {
  using Clock = std::chrono::steady_clock;
  ScriptLimits limits;
  lua_Alloc base = nullptr;  // the interpreter's own allocator
  void* baseData = nullptr;
  // Signed, because freeing a block made before the guard was installed subtracts bytes that were
  // never added.
  int64_t used = 0;  // blocks made before the guard came count from 0
  int depth = 0;     // host calls into Lua under way
  Clock::time_point deadline;
  bool exhausted = false;  // the budget ran out in the current outermost call
  // This views the caller's text. BudgetHook reads it only while depth is above 0, when that call
  // is still under way.
  std::string_view handler;  // the outermost call's handler name, if it is one
};

namespace {

constexpr int kHookEvery = 1000;  // instructions between two looks at the clock

void* GuardedAlloc(void* data, void* ptr, size_t oldSize, size_t newSize);

// The guard of an interpreter made by LuaState (null for any other).
LuaState::Guard* GuardOf(lua_State* L) {
  // The allocator's address serves as the mark of our interpreters: GuardedAlloc is installed only
  // by LuaState's constructor, with the Guard as its data, so the cast is sound. Coroutines share
  // the allocator and so find the same guard.
  void* data = nullptr;
  return lua_getallocf(L, &data) == &GuardedAlloc ? static_cast<LuaState::Guard*>(data) : nullptr;
}

// Refuses what would pass the cap, but only inside a host call: outside one
// nothing would catch the failure and the interpreter would abort.
void* GuardedAlloc(void* data, void* ptr, size_t oldSize, size_t newSize) {
  auto* g = static_cast<LuaState::Guard*>(data);
  const size_t old = ptr ? oldSize : 0;
  // Only growth is checked. With a cap of 1000 and 900 in use, growing a block from 50 to 150
  // lands on 1000 and passes; growing it to 200 would make 1050 and is refused.
  if (newSize > old && g->depth > 0 &&
      g->used + static_cast<int64_t>(newSize - old) > static_cast<int64_t>(g->limits.memoryBytes))
    return nullptr;  // Lua reports "not enough memory"
  void* p = g->base(g->baseData, ptr, oldSize, newSize);
  // A failed request leaves the old block in place, so the count must not move. A free returns
  // null too, yet has to be counted, hence the test of newSize.
  if (p || newSize == 0) g->used += static_cast<int64_t>(newSize) - static_cast<int64_t>(old);
  return p;
}

// The function the host called: the outermost Lua function of this thread.
void DescribeOutermost(lua_State* L, char* out, size_t size) {
  lua_Debug ar;
  int outermost = -1;
  // Level 0 is the running function and higher levels are its callers, so the last match that is
  // not a C function is the outermost one.
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "S", &ar);
    if (ar.what && std::string_view(ar.what) != "C") outermost = level;
  }
  // The loop left ar describing another level, so the chosen one has to be fetched again.
  if (outermost < 0 || !lua_getstack(L, outermost, &ar) || !lua_getinfo(L, "S", &ar)) {
    std::snprintf(out, size, "a script");
  } else if (ar.linedefined <= 0) {
    std::snprintf(out, size, "the chunk %s", ar.short_src);
  } else {
    std::snprintf(out, size, "the function at %s:%d", ar.short_src, ar.linedefined);
  }
}

void BudgetHook(lua_State* L, lua_Debug* ar) {
  LuaState::Guard* g = GuardOf(L);
  // At depth 0 no ProtectedCall is under way, and the deadline is left over from an earlier one.
  if (!g || g->depth == 0) return;
  // Once the budget is spent the clock is no longer asked: each later hook goes straight to
  // raising the error.
  if (!g->exhausted) {
    if (LuaState::Guard::Clock::now() < g->deadline) return;
    g->exhausted = true;
    // From now on every instruction raises, so that a script's own pcall
    // cannot catch the error and go on looping.
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
  }
  // The message is built in plain arrays because lua_error leaves this function without returning;
  // a std::string here might never be freed.
  char called[320];
  DescribeOutermost(L, called, sizeof called);
  // ar belongs to the interrupted function, so this yields the place where the script stopped,
  // whereas DescribeOutermost names where the call began.
  lua_getinfo(L, "Sl", ar);
  char message[768];
  if (g->handler.empty()) {
    std::snprintf(message, sizeof message, "%s ran past the script budget of %g s (stopped at %s:%d)", called,
                  g->limits.budgetSeconds, ar->short_src, ar->currentline);
  } else {
    std::snprintf(message, sizeof message, "handler '%.*s' (%s) ran past the script budget of %g s (stopped at %s:%d)",
                  static_cast<int>(g->handler.size()), g->handler.data(), called, g->limits.budgetSeconds,
                  ar->short_src, ar->currentline);
  }
  lua_pushstring(L, message);
  lua_error(L);
}

}  // namespace

int LuaState::ProtectedCall(lua_State* L, int nargs, int nresults, int errfunc, std::string_view handler) {
  Guard* g = GuardOf(L);
  if (!g) return lua_pcall(L, nargs, nresults, errfunc);  // not one of ours
  // Nested calls must not touch the deadline. With a budget of 0.5 s, a script that calls the host
  // after 0.3 s and is called back from there has 0.2 s left, not a fresh 0.5 s.
  if (g->depth == 0) {
    g->handler = handler;
    g->exhausted = false;
    if (g->limits.budgetSeconds > 0)
      g->deadline = Guard::Clock::now() + std::chrono::duration_cast<Guard::Clock::duration>(
                                              std::chrono::duration<double>(g->limits.budgetSeconds));
  }
  ++g->depth;
  // lua_pcall reports a Lua error as a return code, so the decrement below also runs when the
  // script fails and depth stays balanced.
  int rc = lua_pcall(L, nargs, nresults, errfunc);
  if (--g->depth == 0 && g->exhausted) {
    // BudgetHook had switched itself to every instruction; the normal interval has to come back,
    // or the next call would look at the clock after each one.
    g->exhausted = false;
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookEvery);
  }
  return rc;
}

int LuaState::LoadText(lua_State* L, std::string_view code, const char* chunkName) {
  return luaL_loadbufferx(L, code.data(), code.size(), chunkName, "t");
}

const ScriptLimits& LuaState::Limits() const { return guard_->limits; }

void LuaState::SetLimits(const ScriptLimits& limits) {
  // A memory cap below what is already in use frees nothing; it makes further growth inside host
  // calls fail. A budget of zero or less removes the hook, so time is then unlimited.
  guard_->limits = limits;
  if (limits.budgetSeconds > 0) {
    lua_sethook(L_, BudgetHook, LUA_MASKCOUNT, kHookEvery);
  } else {
    lua_sethook(L_, nullptr, 0, 0);
  }
}

size_t LuaState::MemoryInUse() const {
  // Lua reports whole KiB and the remaining bytes separately: 3 and 512 make 3 * 1024 + 512 =
  // 3584.
  return static_cast<size_t>(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L_, LUA_GCCOUNTB, 0));
}

int LuaState::ToStringFunction(lua_State* L) {
  PushTextOf(L, 1);
  return 1;
}

namespace {

// isnull(v): true for nil and for an engine object that was destroyed.
int IsNull(lua_State* L) {
  bool null = lua_isnoneornil(L, 1);
  // The userdata of a destroyed object is still a non-nil Lua value, so the box has to be asked. A
  // missing argument counts as null; false does not.
  if (const Bind::ObjectBox* box = Bind::ToObjectBox(L, 1)) null = box->Get() == nullptr;
  lua_pushboolean(L, null);
  return 1;
}

// log(level, text): the engine log, for the start-up script's print.
int LogLine(lua_State* L) {
  const char* level = luaL_checkstring(L, 1);
  size_t n = 0;
  const char* text = luaL_checklstring(L, 2, &n);
  std::string_view lv(level);
  // A level that is not one of these three names is logged as Debug rather than refused.
  Engine::LogLevel l = lv == "error"     ? Engine::LogLevel::Error
                       : lv == "warning" ? Engine::LogLevel::Warning
                       : lv == "info"    ? Engine::LogLevel::Info
                                         : Engine::LogLevel::Debug;
  try {
    Engine::Log::Write(l, std::string_view(text, n));
  } catch (const std::exception&) {
    // A log line that cannot be written is dropped, never thrown into Lua.
  }
  return 0;
}

// Passing the length keeps embedded zero bytes and spares the view from having to be
// zero-terminated.
void PushText(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }

}  // namespace

// ---- LuaRef ----------------------------------------------------------------

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
  if (this != &other) {
    // The slot held so far is given back before the new one is taken over; clearing other.ref_
    // afterwards leaves one owner, so the slot is not released twice.
    Release();
    L_ = other.L_;
    ref_ = other.ref_;
    other.ref_ = kNoRef;
  }
  return *this;
}

LuaRef LuaRef::At(lua_State* L, int index) {
  LuaRef r;
  if (lua_isnoneornil(L, index)) return r;
  // luaL_ref pops what it stores, so it is given a copy and the caller's stack stays as it was.
  lua_pushvalue(L, index);
  r.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  r.L_ = MainThread(L);
  return r;
}

void LuaRef::Push(lua_State* L) const {
  if (ref_ >= 0) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  } else {
    lua_pushnil(L);
  }
}

void LuaRef::Release() {
  // After the interpreter has closed, its registry is gone and there is nothing to give back. The
  // liveness test must come before L_ is used.
  if (ref_ >= 0 && IsLiveMainThread(L_)) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
  ref_ = kNoRef;
}

// ---- LuaTable --------------------------------------------------------------

namespace {
// Stores one value under a key of the table behind ref. pushValue must push exactly one value:
// lua_rawset expects table, key and value in that order, with the table at -3, and the final pop
// removes the table.
template <class K, class PushValue>
void RawSet(lua_State* L, int ref, const K& key, PushValue&& pushValue) {
  if (!L) throw ScriptError("set on an empty table reference");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  if constexpr (std::is_same_v<K, int64_t>) {
    // Lua numbers here are doubles, so integer keys are exact up to 2^53.
    lua_pushnumber(L, static_cast<lua_Number>(key));
  } else {
    PushText(L, key);
  }
  pushValue();
  lua_rawset(L, -3);
  lua_pop(L, 1);
}
}  // namespace

// State() is null for an empty reference, so RawSet throws before the lambda ever uses L_.
#define VARNOK_TABLE_SET(KeyType)                                                                              \
  void LuaTable::Set(KeyType key, double v) const { RawSet(State(), ref_, key, [&] { lua_pushnumber(L_, v); }); } \
  void LuaTable::Set(KeyType key, bool v) const { RawSet(State(), ref_, key, [&] { lua_pushboolean(L_, v); }); } \
  void LuaTable::Set(KeyType key, std::string_view v) const { RawSet(State(), ref_, key, [&] { PushText(L_, v); }); } \
  void LuaTable::Set(KeyType key, const Engine::Object* v) const {                                              \
    RawSet(State(), ref_, key, [&] { LuaState::PushObject(L_, v); });                                            \
  }                                                                                                             \
  void LuaTable::Set(KeyType key, const LuaRef& v) const { RawSet(State(), ref_, key, [&] { v.Push(L_); }); }
VARNOK_TABLE_SET(int64_t)
VARNOK_TABLE_SET(std::string_view)
#undef VARNOK_TABLE_SET

// ---- LuaCall ---------------------------------------------------------------

LuaCall::LuaCall(const LuaRef& function) : L_(function.State()), base_(0) {
  // An empty function is not an error yet: the pushes are then ignored and Invoke throws.
  if (!L_) return;
  // The stack is laid out as traceback handler, function, arguments. With a top of 3, the handler
  // sits at 4, the function at 5 and the first argument at 6.
  base_ = lua_gettop(L_);
  if (!lua_checkstack(L_, 8)) throw ScriptError("Lua stack overflow");
  LuaState* s = LuaState::From(L_);
  s->PushTraceback(L_);
  function.Push(L_);
}

LuaCall::~LuaCall() {
  // Clears a call that was set up but never invoked, for instance when a Push threw.
  if (L_ && !done_) lua_settop(L_, base_);
}

// Each push makes sure of stack room first and is counted after it succeeds, since Invoke passes
// args_ to Lua as the number of arguments.
#define VARNOK_CALL_PUSH(Signature, Body)      \
  void LuaCall::Push(Signature) {              \
    if (!L_) return;                           \
    if (!lua_checkstack(L_, 2)) throw ScriptError("Lua stack overflow"); \
    Body;                                      \
    ++args_;                                   \
  }
VARNOK_CALL_PUSH(std::nullptr_t, lua_pushnil(L_))
VARNOK_CALL_PUSH(bool value, lua_pushboolean(L_, value ? 1 : 0))
VARNOK_CALL_PUSH(double value, lua_pushnumber(L_, value))
VARNOK_CALL_PUSH(std::string_view value, PushText(L_, value))
VARNOK_CALL_PUSH(const char* value, value ? lua_pushstring(L_, value) : lua_pushnil(L_))
VARNOK_CALL_PUSH(const std::optional<std::string>& value, value ? PushText(L_, *value) : lua_pushnil(L_))
VARNOK_CALL_PUSH(const Engine::Object* value, LuaState::PushObject(L_, value))
VARNOK_CALL_PUSH(const LuaRef& value, value.Push(L_))
#undef VARNOK_CALL_PUSH

void LuaCall::Push(const LuaValue& value) {
  // Each kind is forwarded to its own overload, which does the counting, so args_ grows by one
  // here too.
  std::visit(
      [this](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          Push(nullptr);
        } else if constexpr (std::is_same_v<T, Engine::Ref<Engine::Object>>) {
          Push(static_cast<const Engine::Object*>(v.Get()));
        } else {
          Push(v);
        }
      },
      value);
}

void LuaCall::Invoke(std::string_view handler) {
  if (!L_) throw ScriptError("call of a missing Lua function");
  // From here on Invoke cuts the stack back itself. A second cut in the destructor could drop
  // values that others pushed in the meantime.
  done_ = true;
  int rc = LuaState::ProtectedCall(L_, args_, 0, base_ + 1, handler);
  if (rc != 0) {
    // The text is copied out before lua_settop removes the error value it comes from.
    std::string message = LuaState::ToText(L_, -1);
    lua_settop(L_, base_);
    throw ScriptError(message);
  }
  lua_settop(L_, base_);
}

// ---- LuaState --------------------------------------------------------------

// require's second searcher: modules come only from the reader (the script
// archive). "a.b" is read as "a/b".
int ArchiveLoaderFind(lua_State* L, LuaState* state, const char* module) {
  // Returns 1 with the compiled chunk or a "not found" text on top, and -1 with a message for
  // ArchiveLoader to raise. Module "ai.boss" is asked of the reader as "ai/boss" and compiled as
  // chunk "@ai/boss".
  try {
    std::string file(module);
    std::replace(file.begin(), file.end(), '.', '/');
    std::string_view chunk;
    try {
      chunk = state->reader_(file);
    } catch (const std::exception& e) {
      PushText(L, fmt::format("\n\t{0}", e.what()));
      return 1;  // not found: require lists the message
    }
    // The leading "@" tells Lua that the rest is a file name, so messages read "ai/boss:12:"
    // instead of quoting source text.
    std::string chunkName = "@" + file;
    if (LuaState::LoadText(L, chunk, chunkName.c_str()) != 0) {
      std::string msg = fmt::format("error loading module '{0}' from the script archive ({1}):\n\t{2}", module, file,
                                    LuaState::ToText(L, -1));
      lua_pop(L, 1);
      PushText(L, msg);
      return -1;
    }
    return 1;
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
    return -1;
  }
}

// lua_error is called here and not in ArchiveLoaderFind, whose strings are already destroyed when
// the error leaves this frame. The upvalue is the LuaState that InstallLoader bound.
int ArchiveLoader(lua_State* L) {
  const char* module = luaL_checkstring(L, 1);
  auto* state = static_cast<LuaState*>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = ArchiveLoaderFind(L, state, module);
  return n >= 0 ? n : lua_error(L);
}

LuaState::LuaState(Reader reader, ScriptLimits limits) : guard_(std::make_unique<Guard>()), reader_(std::move(reader)) {
  L_ = luaL_newstate();
  if (!L_) throw ScriptError("cannot create the Lua interpreter (out of memory)");
  guard_->limits = limits;
  // The original allocator is saved before it is replaced. GuardedAlloc passes every request on to
  // it, so blocks made by luaL_newstate are still freed by the allocator that made them.
  guard_->base = lua_getallocf(L_, &guard_->baseData);
  lua_setallocf(L_, GuardedAlloc, guard_.get());
  LiveStates().push_back(this);
  try {
    OpenScriptLibraries(L_);
    // Compiled code never checks hooks: the budget needs the interpreter.
    // (Opening the jit library turned the compiler on.)
    luaJIT_setmode(L_, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    if (limits.budgetSeconds > 0) lua_sethook(L_, BudgetHook, LUA_MASKCOUNT, kHookEvery);
    // Coroutines are not in the live list, but they share the registry, so From finds their owner
    // through this entry.
    lua_pushlightuserdata(L_, &kStateKey);
    lua_pushlightuserdata(L_, this);
    lua_rawset(L_, LUA_REGISTRYINDEX);
    lua_pushcfunction(L_, Traceback);
    tracebackRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    InstallObjectType();
    InstallLoader();

    // Primitives the start-up script builds the script-facing helpers from.
    lua_newtable(L_);
    lua_pushcfunction(L_, IsNull);
    lua_setfield(L_, -2, "isnull");
    lua_pushcfunction(L_, LogLine);
    lua_setfield(L_, -2, "log");
    lua_setglobal(L_, "__binding");

    std::string_view startup;
    try {
      startup = reader_(kStartupScript);
    } catch (const std::exception& e) {
      throw ScriptError(fmt::format("cannot start the Lua interpreter: its start-up script is missing: {0}", e.what()));
    }
    // The loader and __binding have to be in place by now, since the start-up script may use both.
    // It runs through ProtectedCall and so under the limits as well.
    DoString(startup, kStartupScript);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the interpreter has
    // to be closed here.
    Close();
    throw;
  }
}

LuaState::~LuaState() { Close(); }

void LuaState::Close() {
  if (!L_) return;
  auto& live = LiveStates();
  // Leaving the list comes before lua_close, so that a LuaRef released during or after the close
  // leaves the registry alone.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  auto& slots = Slots();
  // A later interpreter may get the same address and would otherwise inherit slot numbers that
  // mean nothing in its registry.
  slots.erase(std::remove_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == L_; }), slots.end());
  lua_close(L_);
  L_ = nullptr;
}

LuaState* LuaState::From(lua_State* L) {
  for (LuaState* s : LiveStates())
    if (s->L_ == L) return s;
  // L is not a main thread, so the shared registry is asked. In an interpreter that no LuaState
  // made, the entry is nil and the result is null.
  lua_pushlightuserdata(L, &kStateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* s = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

void LuaState::InstallObjectType() {
  StateSlots& slots = SlotsOf(L_);
  lua_newtable(L_);
  lua_pushcfunction(L_, ToStringFunction);
  lua_setfield(L_, -2, "__tostring");
  lua_pushliteral(L_, "engine object");
  // With this field set, getmetatable gives scripts the string instead of the table, and
  // setmetatable refuses to replace it.
  lua_setfield(L_, -2, "__metatable");
  slots.objectMeta = luaL_ref(L_, LUA_REGISTRYINDEX);

  lua_newtable(L_);
  lua_newtable(L_);
  lua_pushliteral(L_, "v");
  // Weak values let the collector take a userdata that no script holds any more; PushObject then
  // makes a new one.
  lua_setfield(L_, -2, "__mode");
  lua_setmetatable(L_, -2);
  slots.objectCache = luaL_ref(L_, LUA_REGISTRYINDEX);
}

void LuaState::InstallLoader() {
  // package.loaders = { preload, archive }: no search path, no disk.
  lua_getglobal(L_, "package");
  lua_getfield(L_, -1, "loaders");
  lua_rawgeti(L_, -1, 1);  // the preload searcher
  lua_newtable(L_);
  // Moves the new table beneath the preload searcher, so that lua_rawseti can store the searcher
  // as its first entry.
  lua_insert(L_, -2);
  lua_rawseti(L_, -2, 1);
  lua_pushlightuserdata(L_, this);
  lua_pushcclosure(L_, ArchiveLoader, 1);
  lua_rawseti(L_, -2, 2);
  // The stack holds package, the old loaders and the new table, which puts package at -3.
  lua_setfield(L_, -3, "loaders");
  lua_pop(L_, 1);  // old loaders
  // No socket library in this build: say so instead of "module not found".
  lua_getfield(L_, -1, "preload");
  for (const char* name : {"socket", "socket.core"}) {
    // The preload searcher comes first, so require("socket") finds this function, runs it and
    // fails with "not available: socket".
    lua_pushfstring(L_, "not available: %s", name);
    lua_pushcclosure(L_, [](lua_State* L) -> int {
      lua_pushvalue(L, lua_upvalueindex(1));
      return lua_error(L);
    }, 1);
    lua_setfield(L_, -2, name);
  }
  lua_pop(L_, 1);
  lua_pushliteral(L_, "");
  lua_setfield(L_, -2, "path");
  lua_pushliteral(L_, "");
  lua_setfield(L_, -2, "cpath");
  lua_pop(L_, 1);  // package
}

void LuaState::PushTraceback(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackRef_); }

void LuaState::DoString(std::string_view code, std::string_view chunkName) {
  int base = lua_gettop(L_);
  PushTraceback(L_);
  std::string name = "@" + std::string(chunkName);
  if (LoadText(L_, code, name.c_str()) != 0) {
    std::string message = ToText(L_, -1);
    lua_settop(L_, base);
    throw ScriptError(message);
  }
  // The handler was pushed first and so sits at base + 1, below the chunk.
  if (ProtectedCall(L_, 0, 0, base + 1, {}) != 0) {
    std::string message = ToText(L_, -1);
    lua_settop(L_, base);
    throw ScriptError(message);
  }
  lua_settop(L_, base);
}

std::string LuaState::Eval(std::string_view code) {
  int base = lua_gettop(L_);
  PushTraceback(L_);
  // A compile error and a run-time error both leave their message on top, so one branch serves
  // both. One result is requested: "return 1 + 1" gives "2", and code that returns nothing gives
  // "nil".
  if (LoadText(L_, code, "=eval") != 0 || ProtectedCall(L_, 0, 1, base + 1, {}) != 0) {
    std::string message = ToText(L_, -1);
    lua_settop(L_, base);
    throw ScriptError(message);
  }
  std::string result = ToText(L_, -1);
  lua_settop(L_, base);
  return result;
}

void LuaState::BeginTable(std::string_view name) {
  std::string key(name);
  // The open table stays on top of the stack until EndTable, and nested calls and AddFunction
  // reach it there, so nothing else may be left on the stack in between.
  if (openTables_ == 0) {
    lua_getglobal(L_, key.c_str());
    if (!lua_istable(L_, -1)) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushvalue(L_, -1);
      lua_setglobal(L_, key.c_str());
    }
  } else {
    lua_getfield(L_, -1, key.c_str());
    if (!lua_istable(L_, -1)) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushvalue(L_, -1);
      // The stack holds the parent, the new table and its copy. The copy is stored in the parent
      // at -3 and popped, which leaves the new table open.
      lua_setfield(L_, -3, key.c_str());
    }
  }
  ++openTables_;
}

void LuaState::AddFunction(std::string_view name, int (*fn)(lua_State*), std::string_view upvalue1,
                           std::string_view upvalue2) {
  if (openTables_ == 0) throw ScriptError("AddFunction outside a table");
  int n = 0;
  // Both upvalues are pushed or neither, so the second one is at index 2 even when the first is
  // empty.
  if (!upvalue1.empty() || !upvalue2.empty()) {
    PushText(L_, upvalue1);
    PushText(L_, upvalue2);
    n = 2;
  }
  lua_pushcclosure(L_, fn, n);
  std::string key(name);
  lua_setfield(L_, -2, key.c_str());
}

void LuaState::EndTable() {
  // An unmatched call does nothing; popping here would take a value that belongs to someone else.
  if (openTables_ == 0) return;
  lua_pop(L_, 1);
  --openTables_;
}

void LuaState::PushObject(lua_State* L, const Engine::Object* obj) {
  if (!obj) {
    lua_pushnil(L);
    return;
  }
  const StateSlots& slots = SlotsOf(MainThread(L));
  const uint32_t slot = obj->LiveSlot();
  const uint32_t gen = obj->LiveGeneration();
  lua_rawgeti(L, LUA_REGISTRYINDEX, slots.objectCache);
  lua_rawgeti(L, -1, static_cast<int>(slot));
  // A cached box is reused only for the same object and generation, which gives scripts one
  // userdata per object to compare or use as a key. A box of slot 7, generation 3 does not fit an
  // object in slot 7 with generation 4, so a new box replaces it.
  if (const Bind::ObjectBox* box = Bind::ToObjectBox(L, -1); box && box->ptr == obj && box->gen == gen) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* box = static_cast<Bind::ObjectBox*>(lua_newuserdata(L, sizeof(Bind::ObjectBox)));
  *box = Bind::ObjectBox{Bind::kObjectTag, const_cast<Engine::Object*>(obj), slot, gen};
  lua_rawgeti(L, LUA_REGISTRYINDEX, slots.objectMeta);
  lua_setmetatable(L, -2);
  // lua_rawseti pops the copy into the cache at -3; lua_remove then takes the cache away and
  // leaves the box as the one pushed value.
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, static_cast<int>(slot));
  lua_remove(L, -2);
}

// Unlike PushTextOf, this lets an allocation failure out as an exception, so a function called by
// Lua has to catch it, as ArchiveLoaderFind does.
std::string LuaState::ToText(lua_State* L, int index) {
  fmt::memory_buffer text;
  WriteText(L, index, text);
  return fmt::to_string(text);
}

}  // namespace Varnok::Lua
