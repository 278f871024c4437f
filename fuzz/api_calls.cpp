// Random calls of the scripts' `API` functions with arguments of random
// types (nil, booleans, odd numbers, texts, tables, functions, live and
// destroyed engine objects), in the demo battle. A wrong argument must come
// back as a Lua error, never as a crash or an exception through Lua.
// Functions that reach the network or the platform SDK are left out.
#include <fuzzer/FuzzedDataProvider.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "fuzz/support/fuzz_world.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_state.h"

using namespace Varnok;

namespace {

struct ApiFunction {
  std::string module, name;
};
std::vector<ApiFunction> g_functions;

// For Misc, rfind at position 0 matches only the start of a name, so "ShowX" is left out while
// "ReShow" would stay. New and __tostring are left out in every module.
bool LeftOut(const std::string& module, const std::string& name) {
  if (module == "Http" || module == "Social") return true;  // the network, the platform's services
  for (const char* prefix : {"OrvoSdk", "Orvosdk", "IOS", "RequestedOrvo", "RequestedIOS", "GetAntiAddiction",
                             "GetIOSAnti", "Show"})
    if (module == "Misc" && name.rfind(prefix, 0) == 0) return true;  // the SDK bridge
  return name == "New" || name == "__tostring";
}

// Every API function, in name order (the table's own order is not fixed).
void ListFunctions(lua_State* L) {
  lua_getglobal(L, "API");
  for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1)) {
    // The type is checked first because lua_tostring would turn a number key into a string in
    // place, which confuses lua_next.
    if (lua_type(L, -2) != LUA_TSTRING || !lua_istable(L, -1)) continue;
    std::string module = lua_tostring(L, -2);
    for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
      if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1) && !LeftOut(module, lua_tostring(L, -2)))
        g_functions.push_back({module, lua_tostring(L, -2)});
  }
  lua_pop(L, 1);
  // With a fixed order the same input picks the same functions on every run, so a crash can be
  // replayed.
  std::sort(g_functions.begin(), g_functions.end(),
            [](const ApiFunction& a, const ApiFunction& b) { return a.module + a.name < b.module + b.name; });
}

// Adds the object, its components and then each child's subtree, parents first.
void CollectObjects(Engine::SceneObject* obj, std::vector<Engine::Object*>& out) {
  out.push_back(obj);
  for (Engine::Component* c : obj->Components()) out.push_back(c);
  for (int i = 0; i < obj->GetTransform().GetChildCount(); ++i)
    CollectObjects(obj->GetTransform().GetChild(i)->GetSceneObject(), out);
}

// Pushes exactly one value, so the number of calls is the number of arguments. Of the choices 0 to
// 9, both 8 and 9 fall to the default: an engine object, or nil when there are none.
void PushValue(lua_State* L, FuzzedDataProvider& in, const std::vector<Engine::Object*>& objects, int depth) {
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, in.ConsumeBool()); break;
    case 2: lua_pushnumber(L, in.ConsumeIntegralInRange<int>(-3, 100)); break;
    case 3: {
      // Edge values for number conversion: not a number, infinite, far outside integer range,
      // fractions of both signs, 2 to the 32nd power, negative zero and a subnormal.
      const double odd[] = {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300, 2.9, -2.9,
                            4294967296.0, -0.0, 1e-310};
      lua_pushnumber(L, odd[in.ConsumeIntegralInRange<size_t>(0, std::size(odd) - 1)]);
      break;
    }
    case 4: lua_pushnumber(L, in.ConsumeFloatingPoint<double>()); break;
    case 5: {
      std::string s = in.ConsumeRandomLengthString(64);
      // The length is passed along, so zero bytes inside the text survive.
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case 6:
      // Elements are one level deeper than their table: tables at depth 0 and 1 get up to 4
      // elements, and one at depth 2 stays empty, which ends the recursion.
      if (depth < 2) {
        lua_newtable(L);
        int n = in.ConsumeIntegralInRange<int>(0, 4);
        for (int i = 1; i <= n; ++i) {
          PushValue(L, in, objects, depth + 1);
          lua_rawseti(L, -2, i);
        }
      } else {
        lua_newtable(L);
      }
      break;
    case 7: {
      const char* functions[] = {"return function() end", "return function(...) return ... end",
                                 "return function() error('from a callback') end"};
      luaL_loadstring(L, functions[in.ConsumeIntegralInRange<size_t>(0, std::size(functions) - 1)]);
      // The loaded chunk only returns the function; running it leaves that function as the pushed
      // value.
      lua_call(L, 0, 1);
      break;
    }
    default:
      if (objects.empty()) {
        lua_pushnil(L);
      } else {
        Lua::LuaState::PushObject(L, objects[in.ConsumeIntegralInRange<size_t>(0, objects.size() - 1)]);
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Initialize();
  Fuzz::WithEngine([](Engine::Engine&) { ListFunctions(LuaBehaviour::GetLuaState().Raw()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Fuzz::WithEngine([&](Engine::Engine& engine) {
    try {
      // Loaded again for every input; when the content cannot be loaded, the input ends without a
      // call.
      Engine::SceneManager::LoadSceneNow("scenes/battle");
    } catch (const Engine::ContentError&) {
      return;
    }
    lua_State* L = LuaBehaviour::GetLuaState().Raw();
    const int top = lua_gettop(L);
    // Stops when the data runs out, since the provider would then return the lowest choice every
    // time.
    for (int call = 0; call < 12 && in.remaining_bytes() > 0; ++call) {
      // Collected anew for each call: these are raw pointers, and the call or tick before may have
      // destroyed objects.
      std::vector<Engine::Object*> objects;
      for (Engine::SceneObject* root : engine.ActiveScene().GetRootObjects()) CollectObjects(root, objects);
      if (g_functions.empty()) break;
      const ApiFunction& f = g_functions[in.ConsumeIntegralInRange<size_t>(0, g_functions.size() - 1)];
      lua_getglobal(L, "API");
      lua_getfield(L, -1, f.module.c_str());
      lua_getfield(L, -1, f.name.c_str());
      const int args = in.ConsumeIntegralInRange<int>(0, 6);
      for (int i = 0; i < args; ++i) PushValue(L, in, objects, 0);
      if (Lua::LuaState::ProtectedCall(L, args, 0, 0) != 0) lua_pop(L, 1);
      // The API and module tables still lie under the finished call: from a top of 0, two values
      // remain and are dropped here, so the stack does not grow from call to call.
      lua_settop(L, top);
      if (in.ConsumeBool()) engine.Tick(engine.Options().fixedStep);
    }
  });
  return 0;
}
