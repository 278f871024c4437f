/*
 * Connects module code to the host in both directions. Lua calls arrive as C functions that check
 * their stack arguments, throw RuntimeError on a bad one, forward to an engine object, the RPC
 * client or the crypto code, and return how many results they pushed. Requests and responses cross
 * as Lua tables by way of JSON text. Lua functions handed to the host are kept as shared
 * references and wrapped in C++ callbacks, which look the domain up again when they fire, because
 * it may have been unloaded since.
 */
#include "backend/runtime/runtime_host_api.h"

#include <fmt/format.h>

#include "backend/crypto/checksum.h"
#include "backend/crypto/crypto.h"
#include "backend/protocol/messages.h"
#include "backend/runtime/runtime_behaviour.h"
#include "backend/runtime/runtime_json.h"
#include "backend/runtime/runtime_lua.h"
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace Varnok3 {

using Varnok::Engine::Log;
using Varnok3Protocol::Request;
using Varnok3Protocol::Response;

namespace {

// The view points into memory Lua owns, so it holds only while the string stays on the stack;
// callers that keep the text copy it. The length comes from Lua, so embedded zero bytes survive.
std::string_view Text(lua_State* L, int index, const char* what) {
  // lua_isstring would also accept numbers, and lua_tolstring would then turn the stack slot into
  // a string in place; the exact type test refuses them.
  if (lua_type(L, index) != LUA_TSTRING) throw RuntimeError(fmt::format("{}: expected a text", what));
  size_t n = 0;
  const char* s = lua_tolstring(L, index, &n);
  return {s, n};
}

// lua_pushlstring copies the bytes, so a view of a temporary is fine as long as the temporary
// lives to the end of the call.
void PushText(lua_State* L, std::string_view s) { lua_pushlstring(L, s.data(), s.size()); }

// Dumps the table to JSON text and lets the protocol's own parser read it, so module tables pass
// the same parsing as other JSON given to FromJson.
template <class M>
M MessageFrom(lua_State* L, int index, const char* what) {
  if (!lua_istable(L, index)) throw RuntimeError(fmt::format("{}: expected a table", what));
  try {
    return Varnok3Protocol::FromJson<M>(LuaToJson(L, index).dump());
  } catch (const Varnok3Protocol::ProtocolError& e) {
    // Rethrown as a RuntimeError so that the message names the client function the module called.
    throw RuntimeError(fmt::format("{}: {}", what, e.what()));
  }
}

// The reverse of MessageFrom: serialises the message, parses the text again and leaves the
// resulting value on top of the stack.
template <class M>
void PushMessage(lua_State* L, const M& message) {
  PushJson(L, nlohmann::json::parse(Varnok3Protocol::ToJson(message)));
}

// Looked up on each call and not cached, so a module that calls without a client gets an error
// instead of a null dereference.
HttpClient& Client(const char* what) {
  HttpClient* c = HttpClient::Instance();
  if (!c) throw RuntimeError(fmt::format("{}: there is no RPC client", what));
  return *c;
}

// Returns null only when the argument is optional and absent or nil; anything else that is not a
// function throws. The reference is shared because RuntimeRef is move-only, while a std::function
// that captures it must be copyable.
std::shared_ptr<RuntimeRef> FunctionAt(lua_State* L, int index, const char* what, bool optional) {
  if (optional && lua_isnoneornil(L, index)) return nullptr;
  if (!lua_isfunction(L, index)) throw RuntimeError(fmt::format("{}: expected a function", what));
  return std::make_shared<RuntimeRef>(RuntimeDomain::From(L)->RefAt(L, index));
}

// Takes self from stack index 1. A nil or destroyed object comes back as null and an object of
// another class fails the cast, so both end in the same error.
RuntimeBehaviour& Host(lua_State* L, const char* what) {
  auto* host = dynamic_cast<RuntimeBehaviour*>(RuntimeDomain::ToObject(L, 1, what));
  if (!host) throw RuntimeError(fmt::format("{}: not on a live RuntimeBehaviour", what));
  return *host;
}

// ---- the hosting component ----

int StartTask(lua_State* L) {
  return Guarded(L, [&] {
    RuntimeBehaviour& host = Host(L, "StartTask");
    auto fn = FunctionAt(L, 2, "StartTask", false);
    lua_pushnumber(L, host.StartModuleTask(*fn));
    return 1;
  });
}
int StopTask(lua_State* L) {
  return Guarded(L, [&] {
    RuntimeBehaviour& host = Host(L, "StopTask");
    if (!lua_isnumber(L, 2)) throw RuntimeError("StopTask: expected a task id");
    // The cast drops a fraction, so 3.7 stops task 3.
    host.StopModuleTask(static_cast<int>(lua_tonumber(L, 2)));
    return 0;
  });
}
int StopAllTasks(lua_State* L) {
  return Guarded(L, [&] {
    Host(L, "StopAllTasks").StopAllModuleTasks();
    return 0;
  });
}
int AddFloatListener(lua_State* L) {
  return Guarded(L, [&] {
    RuntimeBehaviour& host = Host(L, "AddFloatListener");
    auto fn = FunctionAt(L, 2, "AddFloatListener", false);
    // The host goes along only as the context object for logged errors; the returned id is what
    // RemoveFloatListener expects.
    lua_pushnumber(L, host.AddFloatListener(FloatCallbackFor(fn, &host)));
    return 1;
  });
}
int RemoveFloatListener(lua_State* L) {
  return Guarded(L, [&] {
    RuntimeBehaviour& host = Host(L, "RemoveFloatListener");
    if (!lua_isnumber(L, 2)) throw RuntimeError("RemoveFloatListener: expected a listener id");
    host.RemoveFloatListener(static_cast<int>(lua_tonumber(L, 2)));
    return 0;
  });
}

// ---- scene objects and texts ----

Varnok::Engine::SceneObject* SceneObjectOf(Varnok::Engine::Object* o) {
  // A null object fails both casts and falls through to null, so callers need a single check.
  if (auto* obj = dynamic_cast<Varnok::Engine::SceneObject*>(o)) return obj;
  if (auto* c = dynamic_cast<Varnok::Engine::Component*>(o)) return c->GetSceneObject();
  return nullptr;
}

int SetActive(lua_State* L) {
  return Guarded(L, [&] {
    Varnok::Engine::SceneObject* obj = SceneObjectOf(RuntimeDomain::ToObject(L, 1, "SetActive"));
    if (!obj) throw RuntimeError("SetActive: not on a live scene object or component");
    // lua_toboolean would read a missing argument as false and 0 as true; the strict check keeps a
    // forgotten argument from deactivating the object.
    if (!lua_isboolean(L, 2)) throw RuntimeError("SetActive: expected true or false");
    obj->SetActive(lua_toboolean(L, 2) != 0);
    return 0;
  });
}

// On a text, or on an object that has one.
int SetText(lua_State* L) {
  return Guarded(L, [&] {
    Varnok::Engine::Object* o = RuntimeDomain::ToObject(L, 1, "SetText");
    auto* text = dynamic_cast<Varnok::Engine::Text*>(o);
    if (!text)
      if (Varnok::Engine::SceneObject* obj = SceneObjectOf(o)) text = obj->GetComponent<Varnok::Engine::Text>();
    if (!text) throw RuntimeError("SetText: not on a live text");
    text->text = std::string(Text(L, 2, "SetText"));
    return 0;
  });
}

// ---- client ----

int Rpc(lua_State* L) {
  return Guarded(L, [&] {
    // Both arguments are checked before the client is touched, so a malformed table or callback
    // raises an error with nothing sent.
    Request request = MessageFrom<Request>(L, 1, "client.Rpc");
    auto fn = FunctionAt(L, 2, "client.Rpc", true);
    // Without a function the client gets an empty RpcCallback, not a wrapper around null.
    Client("client.Rpc").Rpc(std::move(request), fn ? RpcCallbackFor(fn) : HttpClient::RpcCallback());
    return 0;
  });
}
int BlockingRpc(lua_State* L) {
  return Guarded(L, [&] {
    // Copied into a string because the view does not outlive the Lua stack slot.
    std::string request(Text(L, 1, "client.BlockingRpc"));
    auto fn = FunctionAt(L, 2, "client.BlockingRpc", true);
    Client("client.BlockingRpc").BlockingRpc(std::move(request), fn ? RpcCallbackFor(fn) : HttpClient::RpcCallback());
    return 0;
  });
}
int NonBlockingRpc(lua_State* L) {
  return Guarded(L, [&] {
    Client("client.NonBlockingRpc")
        .NonBlockingRpc(std::string(Text(L, 1, "client.NonBlockingRpc")), std::string(Text(L, 2, "client.NonBlockingRpc")),
                        std::string(Text(L, 3, "client.NonBlockingRpc")));
    return 0;
  });
}
int SimpleRpc(lua_State* L) {
  return Guarded(L, [&] {
    Client("client.SimpleRpc").SimpleRpc(MessageFrom<Request>(L, 1, "client.SimpleRpc"));
    return 0;
  });
}
int RpcDone(lua_State* L) {
  return Guarded(L, [&] {
    Client("client.RpcDone").RpcDone(MessageFrom<Request>(L, 1, "client.RpcDone"), MessageFrom<Response>(L, 2, "client.RpcDone"));
    return 0;
  });
}
int RpcError(lua_State* L) {
  return Guarded(L, [&] {
    Client("client.RpcError").RpcError(MessageFrom<Request>(L, 1, "client.RpcError"), MessageFrom<Response>(L, 2, "client.RpcError"));
    return 0;
  });
}
int IsRpcBlocked(lua_State* L) {
  return Guarded(L, [&] {
    lua_pushboolean(L, Client("client.IsRpcBlocked").IsRpcBlocked());
    return 1;
  });
}
int ServerTime(lua_State* L) {
  return Guarded(L, [&] {
    // Lua numbers here are doubles, which hold whole numbers exactly up to 2^53.
    lua_pushnumber(L, static_cast<double>(Client("client.ServerTime").ServerTime()));
    return 1;
  });
}
int StoreUrl(lua_State* L) {
  return Guarded(L, [&] {
    PushText(L, Client("client.StoreUrl").StoreUrl());
    return 1;
  });
}

int ComputeSHA256(lua_State* L) {
  return Guarded(L, [&] {
    PushText(L, Crypto::ComputeSHA256(AsBytes(Text(L, 1, "client.Crypto.ComputeSHA256"))));
    return 1;
  });
}
int ComputeMD5(lua_State* L) {
  return Guarded(L, [&] {
    PushText(L, Crypto::ComputeMD5(AsBytes(Text(L, 1, "client.Crypto.ComputeMD5"))));
    return 1;
  });
}
int ComputeHash(lua_State* L) {
  return Guarded(L, [&] {
    PushText(L, Crypto::ComputeHash(AsBytes(Text(L, 1, "client.Crypto.ComputeHash"))));
    return 1;
  });
}
int ComputeCRC32(lua_State* L) {
  return Guarded(L, [&] {
    // A 32-bit value fits a double exactly, so no bits are lost on the way to Lua.
    lua_pushnumber(L, Crypto::ComputeCRC32(AsBytes(Text(L, 1, "client.Crypto.ComputeCRC32"))));
    return 1;
  });
}
int Encrypt(lua_State* L) {
  return Guarded(L, [&] {
    // An empty result becomes nil instead of an error, so module code has to test for nil before
    // using the text; Decrypt follows the same rule.
    std::optional<Bytes> sealed = Crypto::Encrypt(Text(L, 1, "client.Crypto.Encrypt"));
    if (sealed) PushText(L, AsText(*sealed));
    else lua_pushnil(L);
    return 1;
  });
}
int Decrypt(lua_State* L) {
  return Guarded(L, [&] {
    std::optional<Bytes> plain = Crypto::Decrypt(Text(L, 1, "client.Crypto.Decrypt"));
    if (plain) PushText(L, AsText(*plain));
    else lua_pushnil(L);
    return 1;
  });
}
int NaiveEncrypt(lua_State* L) {
  return Guarded(L, [&] {
    // The naive pair has no nil result, unlike Encrypt and Decrypt: once the argument is a text, a
    // text is returned.
    Bytes b = ToBytes(Text(L, 1, "client.Crypto.NaiveEncrypt"));
    PushText(L, AsText(Crypto::NaiveEncrypt(b)));
    return 1;
  });
}
int NaiveDecrypt(lua_State* L) {
  return Guarded(L, [&] {
    Bytes b = ToBytes(Text(L, 1, "client.Crypto.NaiveDecrypt"));
    PushText(L, AsText(Crypto::NaiveDecrypt(b)));
    return 1;
  });
}

// Parse(text) -> sums, sizes, complete
int ChecksumParse(lua_State* L) {
  return Guarded(L, [&] {
    Checksum c;
    bool complete = c.Parse(Text(L, 1, "client.Checksum.Parse"));
    // The order of this list fixes the order of the results: sums first, then sizes, with the flag
    // pushed after them. The tables are returned even when complete is false, so the caller
    // decides what to do with a partial parse.
    for (const auto* map : {&c.sums, &c.sizes}) {
      lua_createtable(L, 0, static_cast<int>(map->size()));
      for (const auto& [name, value] : *map) {
        PushText(L, name);
        lua_pushnumber(L, value);
        // With key and value on top, the table sits at -3; rawset pops both and leaves the table
        // in place for the next entry.
        lua_rawset(L, -3);
      }
    }
    lua_pushboolean(L, complete);
    return 3;
  });
}
// Format(sums, sizes) -> text
int ChecksumFormat(lua_State* L) {
  return Guarded(L, [&] {
    Checksum c;
    for (int arg : {1, 2}) {
      if (!lua_istable(L, arg)) throw RuntimeError("client.Checksum.Format: expected two tables (sums, sizes)");
      auto& map = arg == 1 ? c.sums : c.sizes;
      // A nil key starts the traversal. lua_next pops the key and pushes the next pair, or pushes
      // nothing at the end, so the stack is level again before the second table.
      lua_pushnil(L);
      while (lua_next(L, arg) != 0) {
        // The key must really be a string: lua_tostring would convert a number key in place, and
        // lua_next would then lose its position. The value test is looser, so a numeric string
        // such as "12" passes and is read as 12.
        if (lua_type(L, -2) != LUA_TSTRING || !lua_isnumber(L, -1))
          throw RuntimeError("client.Checksum.Format: entries are name = number");
        double v = lua_tonumber(L, -1);
        // The range tests come first so that a negative or too large number is refused before the
        // cast. 4294967295 passes and 4294967296 does not; 1.5 casts to 1, differs from itself and
        // is refused.
        if (v < 0 || v > 4294967295.0 || v != static_cast<double>(static_cast<uint32_t>(v)))
          throw RuntimeError("client.Checksum.Format: values are unsigned 32-bit whole numbers");
        map[lua_tostring(L, -2)] = static_cast<uint32_t>(v);
        // Drops the value only; the key must stay for the next lua_next.
        lua_pop(L, 1);
      }
    }
    PushText(L, c.Format());
    return 1;
  });
}

}  // namespace

// The caller must have the target table on top of the stack: with a null library name,
// luaL_register fills that table and leaves it there.
void OpenHostObjectMethods(lua_State* L) {
  // The host component's operations, and the few a module needs on the objects it is given.
  const luaL_Reg methods[] = {{"SetActive", &SetActive},
                              {"SetText", &SetText},
                              {"StartTask", &StartTask},
                              {"StopTask", &StopTask},
                              {"StopAllTasks", &StopAllTasks},
                              {"AddFloatListener", &AddFloatListener},
                              {"RemoveFloatListener", &RemoveFloatListener},
                              {nullptr, nullptr}};
  luaL_register(L, nullptr, methods);
}

// Leaves the stack as it found it: each subtable is popped by lua_setfield, which stores it in the
// client table below, and lua_setglobal pops the client table itself.
void OpenClientApi(lua_State* L) {
  lua_newtable(L);
  const luaL_Reg rpc[] = {{"Rpc", &Rpc},
                          {"BlockingRpc", &BlockingRpc},
                          {"NonBlockingRpc", &NonBlockingRpc},
                          {"SimpleRpc", &SimpleRpc},
                          {"RpcDone", &RpcDone},
                          {"RpcError", &RpcError},
                          {"IsRpcBlocked", &IsRpcBlocked},
                          {"ServerTime", &ServerTime},
                          {"StoreUrl", &StoreUrl},
                          {nullptr, nullptr}};
  luaL_register(L, nullptr, rpc);
  lua_newtable(L);
  const luaL_Reg crypto[] = {{"ComputeSHA256", &ComputeSHA256}, {"ComputeMD5", &ComputeMD5},
                             {"ComputeHash", &ComputeHash},     {"ComputeCRC32", &ComputeCRC32},
                             {"Encrypt", &Encrypt},             {"Decrypt", &Decrypt},
                             {"NaiveEncrypt", &NaiveEncrypt},   {"NaiveDecrypt", &NaiveDecrypt},
                             {nullptr, nullptr}};
  luaL_register(L, nullptr, crypto);
  lua_setfield(L, -2, "Crypto");
  lua_newtable(L);
  const luaL_Reg checksum[] = {{"Parse", &ChecksumParse}, {"Format", &ChecksumFormat}, {nullptr, nullptr}};
  luaL_register(L, nullptr, checksum);
  lua_setfield(L, -2, "Checksum");
  lua_setglobal(L, "client");
}

// Copies of the returned callback share one Lua reference, which is released with the last of
// them. Exceptions from the module function are logged here and not passed on to the client.
HttpClient::RpcCallback RpcCallbackFor(std::shared_ptr<RuntimeRef> function) {
  return [function](const Request& request, const Response& response) {
    RuntimeDomain* domain = RuntimeBehaviour::Domain();
    try {
      // Thrown inside the try on purpose: an unloaded module takes the same path as a failing
      // callback, including the release of a blocked client below.
      if (!domain || !function->IsSet()) throw RuntimeError("LibRuntime was unloaded before the answer came");
      // The module function receives the request first and the response second; the returned 2
      // must match the number of pushes.
      domain->CallWith(*function, [&](lua_State* L) {
        PushMessage(L, request);
        PushMessage(L, response);
        return 2;
      });
    } catch (const std::exception& e) {
      Log::Error(std::string("LibRuntime: an RPC callback failed: ") + e.what());
      // A callback that failed may not have reached its own RpcDone or RpcError call, so a client
      // that is still blocked gets the pair through RpcError. When it is not blocked, the log
      // entry is all that happens.
      if (HttpClient* c = HttpClient::Instance(); c && c->IsRpcBlocked()) c->RpcError(request, response);
    }
  };
}

// The context is held through a Ref, so the listener neither dangles nor depends on the object
// outliving it; the const_cast is there to build the Ref from a const pointer.
std::function<void(float)> FloatCallbackFor(std::shared_ptr<RuntimeRef> function, const Varnok::Engine::Object* context) {
  Varnok::Engine::Ref<Varnok::Engine::Object> where(const_cast<Varnok::Engine::Object*>(context));
  return [function, where](float value) {
    RuntimeDomain* domain = RuntimeBehaviour::Domain();
    // Unlike an RPC answer, a float change that arrives after unloading is dropped silently, as
    // nobody is waiting for it.
    if (!domain || !function->IsSet()) return;
    try {
      // RuntimeValue has no float alternative, so the value is widened to double, which is exact.
      const RuntimeValue args[] = {static_cast<double>(value)};
      domain->Call(*function, args);
    } catch (const std::exception& e) {
      Log::Error(std::string("LibRuntime: a float listener failed: ") + e.what(), where.Get());
    }
  };
}

}  // namespace Varnok3
