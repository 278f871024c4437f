// API.Social: the script library Varnok.Lua.LibSocial.
// Functions without an adapter raise "not available: API.Social.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"StartSocial", nullptr},
    {"ShowAchievementsUI", nullptr},
    {"ReportProgress", nullptr},
    {"ShowLeaderboardUI", nullptr},
    {"ReportScore", nullptr},
    {"FacebookInit", nullptr},
    {"FacebookLogin", nullptr},
    {"FacebookLogout", nullptr},
    {"FacebookGetAppId", nullptr},
    {"FacebookGetUserId", nullptr},
    {"FacebookGetPermissions", nullptr},
    {"FacebookGameInvite", nullptr},
    {"FacebookGameRequest", nullptr},
    {"FacebookGraphAPI", nullptr},
};
}  // namespace

const LuaModuleDef& SocialModule() {
  static const LuaModuleDef def{"Social", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
