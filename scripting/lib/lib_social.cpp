// API.Social: the script library Varnok.Lua.LibSocial. There is no Facebook
// in this client: its calls answer "No Facebook" at once. The social
// platform functions need the platform SDK's social platform.
#include <array>

#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua {

class LibSocial {
 public:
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
  if (lua_gettop(L) != N) {
    Bind::SetArityError(L);
    return Bind::RaiseError(L);
  }
  if (!lua_isnil(L, N) && !lua_isfunction(L, N)) {
    Bind::SetArgError(L, Bind::ArgError{N, "function"});
    return Bind::RaiseError(L);
  }
  lua_insert(L, 1);
  lua_settop(L, 1);
  return Bind::Adapter<&LibSocial::NoFacebook>(L);
}

constexpr LuaFunctionDef kFunctions[] = {
    {"StartSocial", nullptr},
    {"ShowAchievementsUI", nullptr},
    {"ReportProgress", nullptr},
    {"ShowLeaderboardUI", nullptr},
    {"ReportScore", nullptr},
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
  static const LuaModuleDef def{"Social", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
