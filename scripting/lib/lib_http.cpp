// API.Http: the script library Varnok.Lua.LibHttp, plain transfers through
// the backend client's HTTP helpers with a 30-second time-out.
#include <fmt/format.h>

#include <array>
#include <memory>

#include "backend/http/http_client.h"
#include "engine/core/log.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua {

class LibHttp {
 public:
  static constexpr double kTimeout = 30.0;

  static void GetAsync(LuaString url, LuaFunction callback) {
    std::string u(RequireString(url, "url"));
    Client().Get(u, kTimeout, Completion(u, std::move(callback)));
  }
  static void PostAsync(LuaString url, LuaString text, LuaFunction callback) {
    std::string u(RequireString(url, "url"));
    Client().Post(u, std::string(text.value_or("")), kTimeout, Completion(u, std::move(callback)));
  }
  // The two flags have no effect.
  static void PostAsyncFlags(LuaString url, LuaString text, LuaFunction callback, bool gzip, bool acceptGzip) {
    PostAsync(url, text, std::move(callback));
  }

 private:
  static Varnok3::HttpClient& Client() {
    Varnok3::HttpClient* client = Varnok3::HttpClient::Instance();
    if (!client) throw ScriptError("there is no HttpClient to send with");
    return *client;
  }

  // callback(error, result), then the reference is released. A Lua error in
  // the callback is logged: it must not break the client's transfer loop.
  static Varnok3::HttpClient::TransferCallback Completion(std::string url, LuaFunction callback) {
    auto cb = std::make_shared<LuaFunction>(std::move(callback));
    return [cb, url = std::move(url)](const std::optional<std::string>& error, const std::optional<std::string>& result) {
      if (!*cb) return;
      auto view = [](const std::optional<std::string>& s) -> LuaString {
        return s ? LuaString(std::string_view(*s)) : std::nullopt;
      };
      const std::array<LuaString, 2> args{view(error), view(result)};
      try {
        Utils::LuaCallback(std::move(*cb), args);
      } catch (const std::exception& e) {
        Engine::Log::Error(fmt::format("callback of the HTTP transfer of {0}: {1}", url, e.what()));
      }
    };
  }
};

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"GetAsync", Bind::Adapter<&LibHttp::GetAsync>},
    {"PostAsync", Bind::Overloaded<&LibHttp::PostAsync, &LibHttp::PostAsyncFlags>},
};
}  // namespace

const LuaModuleDef& HttpModule() {
  static const LuaModuleDef def{"Http", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
