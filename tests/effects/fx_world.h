#pragma once
// Fixture for the effect-framework, unit-effect, spell and buff tests: the
// combat fixture with the probe effects, the development log on (exceptions
// caught by the fire operations show there), and small builders for units
// and effect templates.
#include <string>

#include "engine/core/log.h"
#include "tests/combat/combat_fixture.h"
#include "tests/effects/fx_probes.h"
#include "util/object_pool.h"

namespace Varnok::Testing::Fx {

class FxWorld : public CombatTest {
 public:
  FxWorld() : wasDevelopment_(Engine::Log::IsDevelopmentBuild()) {
    RegisterProbes();
    Engine::Log::SetDevelopmentBuild(true);
  }
  ~FxWorld() override { Engine::Log::SetDevelopmentBuild(wasDevelopment_); }

  // A unit that stands still: life 100, an actor, no mover or melee.
  static json Standing(const std::string& name, const std::string& team = "ALLY", float x = 0.0f) {
    return {{"name", name},
            {"transform", {{"position", {x, 0.0f, 0.0f}}}},
            {"components",
             {{{"type", "RegularUnit"}, {"team", team}, {"maxLife", {{"baseValue", 100}}}},
              {{"type", "Health"}, {"perishTime", 1}},
              {{"type", "Actor"}}}}};
  }
  Combat::Unit* Stand(const std::string& name, const std::string& team = "ALLY", float x = 0.0f) {
    return SpawnUnit(Standing(name, team, x));
  }

  // The first component of type T on the root of a new template.
  template <class T>
  T* Template(const json& j) {
    return MakeTemplate(j.dump())->GetComponent<T>();
  }
  // An effect template "Fx" whose root carries `root` and whose children are
  // objects named after the keys of `children`, each with one component of
  // the type given ({"Hit": "ProbeUnitEffect"}).
  template <class T>
  T* Tree(json root, const json& children = json::object()) {
    json list = json::array();
    for (const auto& [name, type] : children.items())
      list.push_back({{"name", name}, {"components", {{{"type", type}}}}});
    return Template<T>({{"name", "Fx"}, {"components", {std::move(root)}}, {"children", list}});
  }
  static json Ref(const std::string& path, const std::string& type) { return {{"ref", path}, {"type", type}}; }

  bool Logged(const std::string& text) const { return log.Contains(Engine::LogLevel::Debug, text); }
  // Steps until `steps` have run in total.
  void StepTo(int64_t steps) {
    while (Engine::Time::PhysicsStepCount() < steps) Step();
  }
  // Firing steps counted from `start`.
  static std::vector<int64_t> StepsSince(int64_t start) {
    std::vector<int64_t> out;
    for (int64_t s : FiringSteps()) out.push_back(s - start);
    return out;
  }

 private:
  bool wasDevelopment_;
};

}  // namespace Varnok::Testing::Fx
