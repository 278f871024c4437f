// API.Social: the script library Varnok.Lua.LibSocial: the host's social
// platform, with the platform SDK's (OrvoSdkSocialPlatform) as the active
// one. There is no Facebook in this client: its calls answer "No Facebook"
// at once. Each callback is released after its one call.
#include <array>
#include <memory>
#include <string>

#include "engine/social/social_platform.h"
#include "platform_sdk/orvo_sdk_social_platform.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua {

// Gives scripts sign-in, achievements, leaderboards and score reports through one platform object.
// Calls that need the platform go through Platform(), which installs the SDK's implementation
// before handing it out, so no separate setup call has to come first. Answers that arrive later
// travel in a shared LuaFunction that is moved out when it is called. The Facebook entries never
// reach the platform: they end in NoFacebook, directly or through NoFacebookLast, or in a fixed
// nil or no-op.
class LibSocial {
 public:
  static constexpr std::string_view kPlatform = "OrvoSdk";

  // Activates the SDK platform on every call and then reads the active one back, so other code
  // that uses Engine::Social sees the same object.
  static Engine::ISocialPlatform& Platform() {
    Engine::Social::SetActive(&OrvoSdk::OrvoSdkSocialPlatform::Instance());
    return *Engine::Social::Active();
  }

  // callback("OrvoSdk", user id, user name) once signed in, else callback("OrvoSdk").
  static void StartSocial(LuaFunction callback) {
    // The lambda below holds this user by reference and is copied into the sign-in callback, so
    // the user object has to outlive a pending sign-in.
    Engine::ILocalUser& user = Platform().LocalUser();
    // The views in args point into the local strings id and name, so those must live until
    // LuaCallback returns. A failed sign-in passes a span of length 1, which leaves just the
    // platform name.
    auto answer = [&user](LuaFunction cb, bool signedIn) {
      if (!cb) return;
      const std::string id = user.GetId(), name = user.GetUserName();
      const std::array<LuaString, 3> args{kPlatform, std::string_view(id), std::string_view(name)};
      Utils::LuaCallback(std::move(cb), std::span<const LuaString>(args.data(), signedIn ? 3 : 1));
    };
    // A user who is already signed in gets the answer before StartSocial returns; scripts must not
    // count on it coming later.
    if (user.IsAuthenticated()) {
      answer(std::move(callback), true);
      return;
    }
    // Copies of the lambda share this one LuaFunction, so moving it out for the answer empties it
    // for all of them.
    auto cb = std::make_shared<LuaFunction>(std::move(callback));
    user.Authenticate([cb, answer](bool success) { answer(std::move(*cb), success); });
  }
  static void ShowAchievementsUI() { Platform().ShowAchievementsUI(); }
  static void ShowLeaderboardUI() { Platform().ShowLeaderboardUI(); }
  static void ReportProgress(LuaString achievement, double progress, LuaFunction callback) {
    auto cb = std::make_shared<LuaFunction>(std::move(callback));
    // A nil achievement is sent as an empty id, and a nil callback still sends the report but
    // drops the result.
    Platform().ReportProgress(std::string(achievement.value_or("")), progress, [cb](bool success) {
      if (*cb) Utils::LuaCallback(std::move(*cb), success);
    });
  }
  static void ReportScore(LuaString board, int64_t score, LuaFunction callback) {
    auto cb = std::make_shared<LuaFunction>(std::move(callback));
    // The platform takes the score first and the board second, the reverse of the script's order.
    Platform().ReportScore(score, std::string(board.value_or("")), [cb](bool success) {
      if (*cb) Utils::LuaCallback(std::move(*cb), success);
    });
  }

  static void NoFacebook(LuaFunction callback) {
    const std::array<LuaString, 1> args{std::string_view("No Facebook")};
    if (callback) Utils::LuaCallback(std::move(callback), args);
  }
  static void FacebookInit(LuaFunction callback) { NoFacebook(std::move(callback)); }
  static void FacebookLogin(LuaFunction callback) { NoFacebook(std::move(callback)); }
  static const char* Nothing() { return nullptr; }
};

namespace {

// FacebookGameInvite, FacebookGameRequest and FacebookGraphAPI take their
// callback last; the other arguments are not read.
template <int N>
int NoFacebookLast(lua_State* L) {
  // The count must match exactly, so a script without a callback still has to pass nil in the last
  // place: NoFacebookLast<4> refuses three arguments.
  if (lua_gettop(L) != N) {
    Bind::SetArityError(L);
    return Bind::RaiseError(L);
  }
  if (!lua_isnil(L, N) && !lua_isfunction(L, N)) {
    Bind::SetArgError(L, Bind::ArgError{N, "function"});
    return Bind::RaiseError(L);
  }
  // Moves the callback to the bottom and cuts the rest off, because the adapter for NoFacebook
  // expects it as the sole argument. With N = 4 the stack a, b, c, f becomes f, a, b, c and then
  // f.
  lua_insert(L, 1);
  lua_settop(L, 1);
  return Bind::Adapter<&LibSocial::NoFacebook>(L);
}

constexpr LuaFunctionDef kFunctions[] = {
    {"StartSocial", Bind::Adapter<&LibSocial::StartSocial>},
    {"ShowAchievementsUI", Bind::Adapter<&LibSocial::ShowAchievementsUI>},
    {"ReportProgress", Bind::Adapter<&LibSocial::ReportProgress>},
    {"ShowLeaderboardUI", Bind::Adapter<&LibSocial::ShowLeaderboardUI>},
    {"ReportScore", Bind::Adapter<&LibSocial::ReportScore>},
    {"FacebookInit", Bind::Adapter<&LibSocial::FacebookInit>},
    {"FacebookLogin", Bind::Adapter<&LibSocial::FacebookLogin>},
    {"FacebookLogout", Bind::NoOp<0>},
    {"FacebookGetAppId", Bind::Adapter<&LibSocial::Nothing>},
    {"FacebookGetUserId", Bind::Adapter<&LibSocial::Nothing>},
    {"FacebookGetPermissions", Bind::Adapter<&LibSocial::Nothing>},
    {"FacebookGameInvite", NoFacebookLast<4>},
    {"FacebookGameRequest", NoFacebookLast<7>},
    {"FacebookGraphAPI", NoFacebookLast<4>},
};
}  // namespace

const LuaModuleDef& SocialModule() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const LuaModuleDef def{"Social", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
