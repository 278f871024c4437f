#pragma once
// Fixture for combat tests: a TestWorld with the battle and presentation
// types registered, and unit templates as JSON that tests adjust before
// spawning.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "combat/actor.h"
#include "combat/health.h"
#include "combat/melee.h"
#include "combat/mover.h"
#include "combat/register_types.h"
#include "combat/regular_unit.h"
#include "combat/unit.h"
#include "engine/register_types.h"
#include "presentation/register_types.h"
#include "tests/support/test_world.h"
#include "tests/support/unit_json.h"

namespace Varnok::Testing {

using nlohmann::json;

class CombatTest : public TestWorld {
 public:
  CombatTest() {
    Engine::RegisterEngineTypes();
    Combat::RegisterBattleTypes();
    Visuals::RegisterPresentationTypes();
  }

  // A fighter: a regular unit with health, a body and collider on its team's
  // layer, a mover, a melee that looks for living units of other teams, and
  // an actor. Speed 2, life 100, offsets (0.5, 0.3) per side.
  static json Fighter(const std::string& name, const std::string& team, float x, float z = 0.0f) {
    json enemyFilter = {{"type", "FilterExpression"},
                        {"orExpressions",
                         {{{"atomExpressions", {{{"type", "TEAM"}, {"value", "SELF"}, {"inverse", true}}}}},
                          {{"atomExpressions", {{{"type", "STATE"}, {"value", "DEAD"}, {"inverse", true}}}}}}}};
    return {{"name", name},
            {"transform", {{"position", {x, 0.0f, z}}}},
            {"components",
             {{{"type", "RegularUnit"},
               {"team", team},
               {"maxLife", {{"baseValue", 100}}},
               {"moveSpeed", {{"baseValue", 2}}}},
              {{"type", "Health"}, {"perishTime", 1}},
              {{"type", "KinematicBody"}},
              {{"type", "SphereCollider"}, {"radius", 0.3}},
              {{"type", "Mover"}},
              enemyFilter,
              {{"type", "Melee"},
               {"maxTargetOf", 2},
               {"findInterval", 0.1},
               {"findRange", 3},
               {"targetOffset", {0.5, 0.3}},
               {"targetFilter", {{"ref", ""}, {"type", "FilterExpression"}}}},
              {{"type", "Actor"}}}}};
  }

  Combat::Unit* SpawnUnit(const json& j) {
    Engine::SceneObject* o = Spawn(j.dump());
    return o->GetComponent<Combat::Unit>();
  }

  // Unhandled-message lines, for asserting them exactly.
  std::vector<std::string> Errors() const { return log.Messages(Engine::LogLevel::Error); }
};

inline Combat::Components::Health& HealthOf(Combat::Unit* u) { return *u->GetHealth(); }
inline Combat::Components::Melee& MeleeOf(Combat::Unit* u) { return *u->GetMelee(); }
inline Combat::Components::Mover& MoverOf(Combat::Unit* u) { return *u->GetMover(); }
inline Engine::Vector3 Pos(Combat::Unit* u) { return u->GetTransform().GetPosition(); }

}  // namespace Varnok::Testing
