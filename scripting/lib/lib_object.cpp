// API.Object: the script library Varnok.Lua.LibObject.
// Functions without an adapter raise "not available: API.Object.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"NewSceneObject", nullptr},
    {"GetActiveSelf", nullptr},
    {"GetActiveInHierarchy", nullptr},
    {"Destroy", nullptr},
    {"Find", nullptr},
    {"FindChild", nullptr},
    {"FindAllImmediateChildren", nullptr},
    {"GetNearestChild", nullptr},
    {"AddHeroToTimelineRefs", nullptr},
    {"AddTargetToTimelineRefs", nullptr},
    {"FindParent", nullptr},
    {"FindWithTag", nullptr},
    {"GetParent", nullptr},
    {"SetParent", nullptr},
    {"SetAsFirstSibling", nullptr},
    {"SetAsLastSibling", nullptr},
    {"SetSiblingIndex", nullptr},
    {"GetSiblingIndex", nullptr},
    {"GetHierarchy", nullptr},
    {"Instantiate", nullptr},
    {"InstantiateAt", nullptr},
    {"InstantiateAt2", nullptr},
    {"GetPosition", nullptr},
    {"SetPosition", nullptr},
    {"SetPosition2", nullptr},
    {"GetLocalPosition", nullptr},
    {"SetLocalPosition", nullptr},
    {"SetLocalPosition2", nullptr},
    {"SetScale", nullptr},
    {"SetRotation", nullptr},
    {"SetGlobalRotation", nullptr},
    {"SetComponentEnabled", nullptr},
    {"GetById", nullptr},
    {"GetTriggerId", nullptr},
    {"GetSceneName", nullptr},
    {"GetTag", nullptr},
    {"SetSortingLayer", nullptr},
    {"ClearCachedMesh", nullptr},
};
}  // namespace

const LuaModuleDef& ObjectModule() {
  static const LuaModuleDef def{"Object", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
