// API.UI: the script library Varnok.Lua.LibUI.
// Functions without an adapter raise "not available: API.UI.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"
#include "scripting/pointer_event_record.h"

namespace Varnok::Lua {

class LibUI {
 public:
  // Whether obj is among the objects the pointer event hovers (the event
  // the pointer handlers pass to scripts).
  static bool PointerEventIsHovering(Engine::Object* obj, Engine::Object* eventData) {
    auto* record = dynamic_cast<PointerEventRecord*>(eventData);
    if (!record) throw ScriptError("argument 'eventData' must be a pointer event");
    return record->data.IsHovering(Utils::GetSceneObject(obj));
  }
};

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
    {"PointerEventIsHovering", Bind::Adapter<&LibUI::PointerEventIsHovering>},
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
