#pragma once
// BattleWorld: a ScriptingWorld with every battle, geometry and presentation
// type registered, unit templates as JSON, and a trigger whose script writes
// each event it receives into the global `events`.
#include <nlohmann/json.hpp>

#include <string>

#include "combat/health.h"
#include "combat/mover.h"
#include "combat/register_types.h"
#include "combat/unit.h"
#include "engine/register_types.h"
#include "geometry/register_types.h"
#include "presentation/register_types.h"
#include "scripting/trigger.h"
#include "tests/scripting/scripting_world.h"
#include "tests/support/unit_json.h"
#include "util/register_types.h"

namespace Varnok::Testing {

using nlohmann::json;

class BattleWorld : public ScriptingWorld {
 protected:
  BattleWorld() {
    Engine::RegisterEngineTypes();
    RegisterUtilTypes();
    Combat::RegisterBattleTypes();
    Geometry::RegisterGeometryTypes();
    Visuals::RegisterPresentationTypes();
  }

  // A regular unit with life 100 (no regeneration), a body on its team's
  // layer, a mover at speed 2 and an actor; no melee unless asked.
  static json UnitJson(const std::string& name, const std::string& team = "ENEMY", float x = 0, float z = 0) {
    return {{"name", name},
            {"transform", {{"position", {x, 0.0f, z}}}},
            {"components",
             {{{"type", "RegularUnit"},
               {"team", team},
               {"maxLife", {{"baseValue", 100}}},
               {"maxShield", {{"baseValue", 20}}},
               {"moveSpeed", {{"baseValue", 2}}},
               {"baseRange", {{"baseValue", 1.5}}}},
              {{"type", "Health"}, {"perishTime", 1}},
              {{"type", "KinematicBody"}},
              {{"type", "SphereCollider"}, {"radius", 0.3}},
              {{"type", "Mover"}},
              {{"type", "Actor"}}}}};
  }
  Combat::Unit* SpawnUnit(const json& j, const char* global = nullptr) {
    Combat::Unit* u = Spawn(j.dump())->GetComponent<Combat::Unit>();
    if (global) SetGlobal(global, u->GetSceneObject());
    return u;
  }

  // A trigger (global `level`) whose handlers append "Handler arg arg ..." to
  // the global `events`.
  Lua::Trigger* MakeRecorder(const std::string& name = "Level") {
    Run("events = {}");
    Lua::Trigger* t = MakeScripted<Lua::Trigger>(name, R"(
      local T = {}
      local function text(v)
        if type(v) == 'number' then return string.format('%g', v) end
        return tostring(v)
      end
      for _, name in ipairs({ 'OnCounterChanged', 'OnFocusChanged', 'OnKillUnit', 'OnUnitDied', 'OnBeingDamaged',
          'OnUnitRevived', 'OnUnitLifeChanged', 'OnUnitMoveFinished', 'OnCooldownReady', 'OnCooldownReset',
          'OnChargeConsume', 'OnChargeRefill', 'OnCastSpeedChanged' }) do
        T[name] = function(self, ...)
          local parts = { name }
          for i = 1, select('#', ...) do parts[#parts + 1] = text((select(i, ...))) end
          events[#events + 1] = table.concat(parts, ' ')
        end
      end
      return T
    )");
    SetGlobal("level", t->GetSceneObject());
    return t;
  }
  // The events recorded since the last call, joined with "; ".
  std::string Events() { return Eval("local s = table.concat(events, '; ') events = {} return s"); }
};

inline Combat::Components::Health& HealthOf(Combat::Unit* u) { return *u->GetHealth(); }
inline Combat::Components::Mover& MoverOf(Combat::Unit* u) { return *u->GetMover(); }

}  // namespace Varnok::Testing
