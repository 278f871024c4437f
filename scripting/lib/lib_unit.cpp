// API.Unit: the script library Varnok.Lua.LibUnit.
// Functions without an adapter raise "not available: API.Unit.<Function>"
// until the subsystem they drive is built.
#include "scripting/lib/lua_module.h"

namespace Varnok::Lua {

namespace {
constexpr LuaFunctionDef kFunctions[] = {
    {"AbilityGet", nullptr},
    {"AbilityExists", nullptr},
    {"Create", nullptr},
    {"Create2", nullptr},
    {"GetParentUnit", nullptr},
    {"BoostRevive", nullptr},
    {"GetMaxLife", nullptr},
    {"GetSpeed", nullptr},
    {"GetRange", nullptr},
    {"GetLife", nullptr},
    {"SetLife", nullptr},
    {"LockLife", nullptr},
    {"UnlockLife", nullptr},
    {"GetLifeRatio", nullptr},
    {"GetMaxShield", nullptr},
    {"SetShield", nullptr},
    {"GetPerishTime", nullptr},
    {"SetPerishTime", nullptr},
    {"GetMaxRange", nullptr},
    {"IsSelected", nullptr},
    {"Select", nullptr},
    {"UnSelect", nullptr},
    {"SetPath", nullptr},
    {"SetPath2", nullptr},
    {"SetWayPoints", nullptr},
    {"GetRallyPoint", nullptr},
    {"SetRallyPoint", nullptr},
    {"SetRallyPoint2", nullptr},
    {"SetTarget", nullptr},
    {"Move", nullptr},
    {"Move2", nullptr},
    {"SetMoveAnimation", nullptr},
    {"Revive", nullptr},
    {"ReleaseTargets", nullptr},
    {"GetMoverPlane", nullptr},
    {"SetMoverPlane", nullptr},
    {"SetTeam", nullptr},
    {"LookAt", nullptr},
    {"LockDirection", nullptr},
    {"SpawnHero", nullptr},
    {"HeroApplyLevel", nullptr},
    {"HeroAttachAbility", nullptr},
    {"GetHeroAttributes", nullptr},
    {"HeroGetAbilityDisplayRadius", nullptr},
    {"PlayAnimation", nullptr},
    {"GetUnitAttributes", nullptr},
    {"SetUnitRangedAttackTargets", nullptr},
    {"AddChild", nullptr},
    {"AddAttachement", nullptr},
    {"GetMeleeMaxTargetOf", nullptr},
    {"SetMeleeMaxTargetOf", nullptr},
    {"GetDamageDealt", nullptr},
    {"GetDamageTaken", nullptr},
    {"CopyDamageDealt", nullptr},
    {"PipeDamageDealt", nullptr},
    {"SetPropertyFloat", nullptr},
};
}  // namespace

const LuaModuleDef& UnitModule() {
  static const LuaModuleDef def{"Unit", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
