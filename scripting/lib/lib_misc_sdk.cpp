/*
 * Connects script calls to the platform SDK client and leaves two marker files on disk. A call
 * enters through one of the lua_State functions at the end, whose adapter converts the arguments
 * and runs the matching function of Sdk. That function fetches the client afresh, so calls made
 * after the client has gone end in a script error. Script callbacks are wrapped by Answer, which
 * passes the SDK's text result on to Lua. The marker functions do not touch the client at all.
 */
#include "scripting/lib/lib_misc_sdk.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua::MiscSdk {

namespace {

OrvoSdk::OrvoSdkClient& Client() {
  OrvoSdk::OrvoSdkClient* client = OrvoSdk::OrvoSdkClient::Instance();
  if (!client) throw ScriptError("the platform SDK client is gone (the application is quitting)");
  return *client;
}

// The SDK's result for a script callback, which is then released.
OrvoSdk::OrvoSdkClient::Callback Answer(LuaFunction callback) {
  // The lambda may be copied along with the callback type, so the copies share one holder and the
  // script's function is not duplicated.
  auto cb = std::make_shared<LuaFunction>(std::move(callback));
  return [cb](const std::string& result) {
    // A callback that holds no function, as when the script gave none, makes the result go unused.
    if (!*cb) return;
    // The argument is a view of result, which outlives the call below, so nothing is copied here.
    const std::array<LuaString, 1> args{std::string_view(result)};
    Utils::LuaCallback(std::move(*cb), args);
  };
}

// A marker file under "Orvosdk" in the data directory, written once.
void Marker(const char* name, std::string_view text) {
  // For the name Login this gives Orvosdk/Login under the data directory.
  const std::filesystem::path file =
      std::filesystem::path(Engine::Application::PersistentDataPath()) / "Orvosdk" / name;
  std::error_code ec;
  // An existing file is left alone, so a changed text does not reach devices that already have the
  // marker. The error_code form does not throw when the lookup fails; the code then goes on and
  // tries to write.
  if (std::filesystem::exists(file, ec)) return;
  std::string why;
  if (!Engine::WriteFileAtomically(file.string(), std::string_view(text), &why))
    throw ScriptError("cannot write " + file.string() + ": " + why);
}

// Typed functions for Bind::Adapter to take as template arguments; the wrappers below give them
// the plain signature that the function table needs.
struct Sdk {
  static std::string GetDistributionChannel() { return Client().GetDistributionChannel(); }
  static void Login(LuaFunction callback) { Client().Login(Answer(std::move(callback))); }
  static void Logout(LuaFunction callback) { Client().Logout(Answer(std::move(callback))); }
  static std::string GetUserCenterName() { return Client().GetUserCenterName(); }
  static void EnterUserCenter() { Client().EnterUserCenter(); }
  static void UniversalUserCenter() { Client().OpenUniversalUserCenter(); }
  static void PromptQuit() { Client().PromptQuit(); }
  static void SendInfo(LuaString msg) { Client().SendInfo(std::string(RequireString(msg, "msg"))); }
  static void TryIDVerification(LuaFunction callback) { Client().TryIDVerification(Answer(std::move(callback))); }
  // Takes no callback, unlike Login or TryIDVerification; scripts query the client through the two
  // functions that follow.
  static void AntiAddiction() { Client().AntiAddiction(); }
  static std::string GetAntiAddictionReturnValue() { return Client().GetAntiAddictionReturnValue(); }
  static bool RequestedAntiAddition() { return Client().RequestedAntiAddition(); }
  static void CheckUserAgreement(LuaString type) {
    Client().CheckUserAggrement(std::string(RequireString(type, "agreementType")));
  }
  static void LoginInfo(LuaString pid) {
    // The client is given the data directory, the same root that Marker writes under, along with
    // the script's pid.
    Client().EnableLoginReport(Engine::Application::PersistentDataPath(), std::string(RequireString(pid, "pid")));
  }
  static bool IsFasterUser() { return Client().IsFastUserAccount(); }
  // Writes the marker on the first call and does nothing on later ones; the script learns nothing
  // about which of the two happened.
  static void LoginFileCheck() { Marker("Login", "logged in"); }
  static void UserAgreementFileCheck() {
    Marker("UserAgreement", "agreed both user agreement and privacy acknowledgement");
  }
};

}  // namespace

// These wrappers keep Sdk and the binding templates out of the header, so lib_misc.cpp can list
// plain function pointers.
int GetDistributionChannel(lua_State* L) { return Bind::Adapter<&Sdk::GetDistributionChannel>(L); }
int OrvoSdkLogin(lua_State* L) { return Bind::Adapter<&Sdk::Login>(L); }
int OrvoSdkLogout(lua_State* L) { return Bind::Adapter<&Sdk::Logout>(L); }
int OrvoSdkGetUserCenterName(lua_State* L) { return Bind::Adapter<&Sdk::GetUserCenterName>(L); }
int OrvoSdkEnterUserCenter(lua_State* L) { return Bind::Adapter<&Sdk::EnterUserCenter>(L); }
int OrvoSdkUniversalUserCenter(lua_State* L) { return Bind::Adapter<&Sdk::UniversalUserCenter>(L); }
int OrvoSdkPromptQuit(lua_State* L) { return Bind::Adapter<&Sdk::PromptQuit>(L); }
int OrvoSdkSendInfo(lua_State* L) { return Bind::Adapter<&Sdk::SendInfo>(L); }
int OrvoSdkTryIDVerification(lua_State* L) { return Bind::Adapter<&Sdk::TryIDVerification>(L); }
int OrvoSdkAntiAddiction(lua_State* L) { return Bind::Adapter<&Sdk::AntiAddiction>(L); }
int GetAntiAddictionReturnValue(lua_State* L) { return Bind::Adapter<&Sdk::GetAntiAddictionReturnValue>(L); }
int RequestedOrvoSdkAntiAddition(lua_State* L) { return Bind::Adapter<&Sdk::RequestedAntiAddition>(L); }
int OrvoSdkCheckUserAgreement(lua_State* L) { return Bind::Adapter<&Sdk::CheckUserAgreement>(L); }
int OrvoSdkLoginInfo(lua_State* L) { return Bind::Adapter<&Sdk::LoginInfo>(L); }
int OrvoSdkIsFasterUser(lua_State* L) { return Bind::Adapter<&Sdk::IsFasterUser>(L); }
int OrvoSdkLoginFileCheck(lua_State* L) { return Bind::Adapter<&Sdk::LoginFileCheck>(L); }
int OrvoSdkUserAgreementFileCheck(lua_State* L) { return Bind::Adapter<&Sdk::UserAgreementFileCheck>(L); }

}  // namespace Varnok::Lua::MiscSdk
