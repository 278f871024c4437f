// API.Event: the script library Varnok.Lua.LibEvent.
// Functions without an adapter raise "not available: API.Event.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"SubscribeCounterChanged", nullptr},
    {"UnsubscribeCounterChanged", nullptr},
    {"SubscribeFocusChanged", nullptr},
    {"UnsubscribeFocusChanged", nullptr},
    {"SubscribeKillUnit", nullptr},
    {"UnsubscribeKillUnit", nullptr},
    {"SubscribeUnitDied", nullptr},
    {"UnsubscribeUnitDied", nullptr},
    {"SubscribeUnitRevived", nullptr},
    {"UnsubscribeUnitRevived", nullptr},
    {"SubscribeUnitLifeChanged", nullptr},
    {"UnsubscribeUnitLifeChanged", nullptr},
    {"SubscribeUnitBeingDamaged", nullptr},
    {"UnsubscribeUnitBeingDamaged", nullptr},
    {"SubscribeUnitMoveFinished", nullptr},
    {"UnsubscribeUnitMoveFinished", nullptr},
    {"SubscribeCooldownReady", nullptr},
    {"UnsubscribeCooldownReady", nullptr},
    {"SubscribeCooldownReset", nullptr},
    {"UnsubscribeCooldownReset", nullptr},
    {"SubscribeChargeConsumed", nullptr},
    {"UnsubscribeChargeConsumed", nullptr},
    {"SubscribeChargeRefilled", nullptr},
    {"UnsubscribeChargeRefilled", nullptr},
    {"SubscribeCastSpeedChanged", nullptr},
    {"UnsubscribeCastSpeedChanged", nullptr},
};
}  // namespace

const LuaModuleDef& EventModule() {
  static const LuaModuleDef def{"Event", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
