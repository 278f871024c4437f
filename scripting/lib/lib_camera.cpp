// API.Camera: the script library Varnok.Lua.LibCamera.
// Functions without an adapter raise "not available: API.Camera.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"Lock", nullptr},
    {"Unlock", nullptr},
    {"CenterAt", nullptr},
    {"CenterAt2", nullptr},
    {"GetCenterPosition", nullptr},
    {"LookAt", nullptr},
    {"SetBackground", nullptr},
    {"EnableShowingFullMap", nullptr},
    {"Slide", nullptr},
    {"Pan", nullptr},
    {"Zoom", nullptr},
    {"Shake", nullptr},
    {"SetMainCameraBlurred", nullptr},
    {"GetScreenToWorldUnitRatio", nullptr},
    {"TweenAmplifyColorBlendAmount", nullptr},
    {"ChangeAmplifyColorLUT", nullptr},
};
}  // namespace

const LuaModuleDef& CameraModule() {
  static const LuaModuleDef def{"Camera", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
