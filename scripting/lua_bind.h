#pragma once
// Adapters between Lua and the static functions of the script libraries.
// Only the sources of the binding layer and of scripting/lib include this.
//
//   static const LuaFunctionDef kFunctions[] = {
//     {"Create", Bind::Adapter<&LibTimer::Create>},
//     {"Destroy", Bind::Overloaded<&LibObject::Destroy, &LibObject::DestroyAfter>},
//   };
//
// An adapter checks the argument count and each argument's type, converts
// the arguments, calls the function and pushes its result. Every failure
// (wrong count, wrong type, a C++ exception from the function) is turned into
// a Lua error only after the C++ frames that saw it have been left, so no
// C++ exception ever unwinds through the interpreter.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "scripting/lua_state.h"

namespace Varnok::Lua::Bind {

// The userdata of an engine object: the pointer and its liveness record.
constexpr uint64_t kObjectTag = 0x314a424f4b4e5256ull;  // "VRNKOBJ1"
struct ObjectBox {
  uint64_t tag;
  Engine::Object* ptr;
  uint32_t slot;
  uint32_t gen;
  Engine::Object* Get() const { return ptr && Engine::ObjectDB::IsLive(slot, gen) ? ptr : nullptr; }
};

// Is the value at `index` an engine object userdata (live or not)?
inline const ObjectBox* ToObjectBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(ObjectBox)) return nullptr;
  auto* box = static_cast<const ObjectBox*>(lua_touserdata(L, index));
  return box->tag == kObjectTag ? box : nullptr;
}

// Argument conversion failures, caught by the adapter.
struct ArgError {
  int index;
  const char* expected;
};
struct ArityError {};

// Error text for the adapter to raise once its C++ frames are gone.
void SetArgError(lua_State* L, const ArgError& e);
void SetArityError(lua_State* L);
void SetError(const char* message);
// Raises the error text set last as a Lua error. Has no C++ objects of its own.
int RaiseError(lua_State* L);

template <class T>
struct Arg;

template <>
struct Arg<bool> {
  static bool Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TBOOLEAN) throw ArgError{i, "boolean"};
    return lua_toboolean(L, i) != 0;
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct Arg<T> {
  static T Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) throw ArgError{i, "number"};
    return static_cast<T>(lua_tonumber(L, i));
  }
};

// Integers: a number truncated toward zero, saturated at the type's range.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Arg<T> {
  static T Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TNUMBER) throw ArgError{i, "number"};
    double d = lua_tonumber(L, i);
    if (std::isnan(d)) throw ArgError{i, "number (not NaN)"};
    d = std::trunc(d);
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d <= lo) return std::numeric_limits<T>::min();
    if (d >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
  }
};

template <>
struct Arg<LuaString> {
  static LuaString Get(lua_State* L, int i) {
    int t = lua_type(L, i);
    if (t == LUA_TNIL) return std::nullopt;
    if (t != LUA_TSTRING) throw ArgError{i, "string"};
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return std::string_view(s, n);
  }
};

// Any engine object (scene object, component, asset); nil and destroyed
// objects pass null.
template <>
struct Arg<Engine::Object*> {
  static Engine::Object* Get(lua_State* L, int i) {
    if (const ObjectBox* box = ToObjectBox(L, i)) return box->Get();
    if (lua_type(L, i) == LUA_TNIL) return nullptr;
    throw ArgError{i, "engine object"};
  }
};

template <>
struct Arg<LuaTable> {
  static LuaTable Get(lua_State* L, int i) {
    int t = lua_type(L, i);
    if (t != LUA_TNIL && t != LUA_TTABLE) throw ArgError{i, "table"};
    return LuaTable::At(L, i);
  }
};

template <>
struct Arg<LuaFunction> {
  static LuaFunction Get(lua_State* L, int i) {
    int t = lua_type(L, i);
    if (t != LUA_TNIL && t != LUA_TFUNCTION) throw ArgError{i, "function"};
    return LuaFunction::At(L, i);
  }
};

// Results.
inline int PushResult(lua_State* L, bool v) {
  lua_pushboolean(L, v ? 1 : 0);
  return 1;
}
template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
int PushResult(lua_State* L, T v) {
  lua_pushnumber(L, static_cast<lua_Number>(v));
  return 1;
}
inline int PushResult(lua_State* L, const std::string& v) {
  lua_pushlstring(L, v.data(), v.size());
  return 1;
}
inline int PushResult(lua_State* L, std::string_view v) {
  lua_pushlstring(L, v.data(), v.size());
  return 1;
}
inline int PushResult(lua_State* L, const std::optional<std::string>& v) {
  if (v) {
    lua_pushlstring(L, v->data(), v->size());
  } else {
    lua_pushnil(L);
  }
  return 1;
}
inline int PushResult(lua_State* L, const char* v) {
  if (v) {
    lua_pushstring(L, v);
  } else {
    lua_pushnil(L);
  }
  return 1;
}
inline int PushResult(lua_State* L, const Engine::Object* v) {
  LuaState::PushObject(L, v);
  return 1;
}
// A table made for the result: pushed, then its reference is dropped.
inline int PushResult(lua_State* L, const LuaRef& v) {
  v.Push(L);
  return 1;
}

template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Return = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr int kArity = static_cast<int>(sizeof...(A));
};

template <auto F>
constexpr int kArity = FunctionTraits<decltype(F)>::kArity;

template <auto F, size_t... I>
int CallWithArgs(lua_State* L, std::index_sequence<I...>) {
  using Traits = FunctionTraits<decltype(F)>;
  using Args = typename Traits::Args;
  // Braced initialisation converts the arguments left to right.
  Args args{Arg<std::tuple_element_t<I, Args>>::Get(L, static_cast<int>(I) + 1)...};
  if constexpr (std::is_void_v<typename Traits::Return>) {
    std::apply(F, std::move(args));
    return 0;
  } else {
    return PushResult(L, std::apply(F, std::move(args)));
  }
}

// Runs F; returns its result count, or -1 with the error text set.
template <auto F>
int Invoke(lua_State* L) {
  try {
    if (lua_gettop(L) != kArity<F>) throw ArityError{};
    return CallWithArgs<F>(L, std::make_index_sequence<kArity<F>>{});
  } catch (const ArgError& e) {
    SetArgError(L, e);
  } catch (const ArityError&) {
    SetArityError(L);
  } catch (const std::exception& e) {
    SetError(e.what());
  }
  return -1;
}

// The Lua-facing adapter of one library function.
template <auto F>
int Adapter(lua_State* L) {
  int n = Invoke<F>(L);
  return n >= 0 ? n : RaiseError(L);
}

// Functions with one name that choose by the number of arguments given.
template <auto... Fs>
int Overloaded(lua_State* L) {
  const int argc = lua_gettop(L);
  int n = -2;  // no overload takes argc arguments
  ((n == -2 && kArity<Fs> == argc ? (n = Invoke<Fs>(L), 0) : 0), ...);
  if (n == -2) {
    SetArityError(L);
    n = -1;
  }
  return n >= 0 ? n : RaiseError(L);
}

// A function kept for scripts that does nothing with its `N` arguments
// (whatever their types) and returns nothing.
template <int N>
int NoOp(lua_State* L) {
  if (lua_gettop(L) == N) return 0;
  SetArityError(L);
  return RaiseError(L);
}

}  // namespace Varnok::Lua::Bind
