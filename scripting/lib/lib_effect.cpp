// API.Effect: the script library Varnok.Lua.LibEffect, firing effect trees.
// `effect` is the object carrying the effect; `source` resolves to the unit
// that owns the effect's results (nil for none).
#include "combat/unit.h"
#include "effects/location_effect.h"
#include "effects/simple_effect.h"
#include "effects/unit_effect.h"
#include "scripting/lib/lib_common.h"
#include "scripting/lib/lua_module.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_utils.h"

namespace Varnok::Lua {

using Engine::Object;
namespace Effects = Combat::Effects;

class LibEffect {
 public:
  // The Utils lookups are used here, not the Require helpers, so this function raises no error of
  // its own: their results go straight to Create.
  static void CreateSimple(Object* effect, Object* source) {
    Effects::SimpleEffect::Create(Utils::GetComponent<Effects::SimpleEffect>(effect), SourceUnit(source));
  }

  // The position is read once, at the call, and only the coordinates go on, so a target that moves
  // later does not change the point. A nil target raises an error before any effect is created.
  static void CreateAtLocation(Object* effect, Object* source, Object* target) {
    const Engine::Vector3 p = RequireTransform(target, "target").GetPosition();
    CreateAtLocation2(effect, source, p.x, p.y, p.z);
  }

  static void CreateAtLocation2(Object* effect, Object* source, float x, float y, float z) {
    Effects::LocationEffect::Create(Utils::GetComponent<Effects::LocationEffect>(effect), SourceUnit(source),
                                    Engine::Vector3{x, y, z});
  }

  // Hands over the unit itself, not a point as the location functions do.
  static void CreateOnUnit(Object* effect, Object* source, Object* target) {
    Effects::UnitEffect::Create(Utils::GetComponent<Effects::UnitEffect>(effect), SourceUnit(source),
                                Utils::GetComponent<Combat::Unit>(target));
  }

 private:
  // Shared by the creating functions, so that they resolve the owner in the same way.
  static Combat::Unit* SourceUnit(Object* source) { return Utils::GetComponent<Combat::Unit>(source); }
};

namespace {
// The two location functions need separate names, since each row ties one name to one function.
constexpr LuaFunctionDef kFunctions[] = {
    {"CreateSimple", Bind::Adapter<&LibEffect::CreateSimple>},
    {"CreateAtLocation", Bind::Adapter<&LibEffect::CreateAtLocation>},
    {"CreateAtLocation2", Bind::Adapter<&LibEffect::CreateAtLocation2>},
    {"CreateOnUnit", Bind::Adapter<&LibEffect::CreateOnUnit>},
};
}  // namespace

// Built on first use; the same definition is returned from then on.
const LuaModuleDef& EffectModule() {
  static const LuaModuleDef def{"Effect", kFunctions};
  return def;
}

}  // namespace Varnok::Lua
