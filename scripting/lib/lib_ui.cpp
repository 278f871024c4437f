// API.UI: the script library Varnok.Lua.LibUI.
// Functions without an adapter raise "not available: API.UI.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"ButtonSetInteractable", nullptr},
    {"SetText", nullptr},
    {"SetTextMesh", nullptr},
    {"GetInputFieldText", nullptr},
    {"SetInputFieldText", nullptr},
    {"SetLocalizedText", nullptr},
    {"SetTextColor", nullptr},
    {"SetImageColor", nullptr},
    {"SetImageSprite", nullptr},
    {"SetImageMaterial", nullptr},
    {"SetSpriteRendererSprite", nullptr},
    {"SetWebImageUrl", nullptr},
    {"SetFillAmount", nullptr},
    {"SetPivot", nullptr},
    {"SetSize", nullptr},
    {"SetPosition", nullptr},
    {"GetToggleValue", nullptr},
    {"SetToggleValue", nullptr},
    {"Overflow", nullptr},
    {"SetCanvasGroupAlpha", nullptr},
    {"SetCanvasGroupBlocksRaycasts", nullptr},
    {"FollowObject", nullptr},
    {"StopFollowObject", nullptr},
    {"StopwatchElapsed", nullptr},
    {"StopwatchResume", nullptr},
    {"StopwatchPause", nullptr},
    {"InfoOverlayPushText", nullptr},
    {"InfoOverlayPushLoot", nullptr},
    {"ScrollRectSetVerticalNormalizedPosition", nullptr},
    {"ScrollRectSetHorizontalNormalizedPosition", nullptr},
    {"ScrollRectRebuildAndGetSizes", nullptr},
    {"ScrollRectScrollVerticalTo", nullptr},
    {"SetSliderValue", nullptr},
    {"GetSliderValue", nullptr},
    {"PointerEventIsHovering", nullptr},
    {"CensorBadWords", nullptr},
    {"CheckBadWords", nullptr},
    {"BuildARandomTower", nullptr},
    {"ChangeToFullMapSaveZone", nullptr},
    {"SetDefaultCanvasSafeZone", nullptr},
};
}  // namespace

const LuaModuleDef& UIModule() {
  static const LuaModuleDef def{"UI", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
