#pragma once
// Fixture for effect and projectile tests: the combat fixture with the probe
// effects registered and their log cleared, and small builders for units,
// templates and the copies in flight.
#include <string>
#include <vector>

#include "combat/unit.h"
#include "engine/scene/scene_object.h"
#include "tests/combat/combat_fixture.h"
#include "tests/effects/effect_probes.h"

namespace Varnok::Testing {

class EffectTest : public CombatTest {
 public:
  EffectTest() {
    HitProbe::StaticType();
    PointProbe::StaticType();
    Firings().clear();
  }

  // A fighter that does not look for fights: it only stands (or walks) and
  // takes hits.
  Combat::Unit* Target(const std::string& name, const std::string& team, float x, float z = 0.0f) {
    json j = Fighter(name, team, x, z);
    Comp(j, "Melee")["findInterval"] = 0;
    return SpawnUnit(j);
  }
  template <class T>
  T* Template(const json& j) {
    return MakeTemplate(j.dump())->GetComponent<T>();
  }
  // A child object holding one probe.
  static json Probe(const std::string& name, const std::string& type = "HitProbe") {
    return {{"name", name}, {"components", {{{"type", type}}}}};
  }
  // A filter child accepting living units of one team.
  static json TeamFilter(const std::string& name, const std::string& team) {
    return {{"name", name},
            {"components",
             {{{"type", "FilterExpression"},
               {"orExpressions",
                {{{"atomExpressions", {{{"type", "TEAM"}, {"value", team}}}}},
                 {{"atomExpressions", {{{"type", "STATE"}, {"value", "DEAD"}, {"inverse", true}}}}}}}}}}};
  }
  // Active root objects of the active scene with that name.
  static std::vector<Engine::SceneObject*> Active(const std::string& name) {
    std::vector<Engine::SceneObject*> out;
    for (Engine::SceneObject* r : Engine::SceneManager::GetActiveScene().GetRootObjects())
      if (r->GetName() == name && r->IsActiveSelf() && !r->IsDestroying()) out.push_back(r);
    return out;
  }
  // Steps until pred holds, at most `limit` steps; returns the steps taken
  // (limit + 1 when it never held).
  template <class Pred>
  int StepUntil(Pred pred, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (pred()) return i;
    }
    return limit + 1;
  }
};

}  // namespace Varnok::Testing
