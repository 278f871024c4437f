#pragma once
// Probe effects for the effect, projectile, attack and trigger tests: each
// firing is written to one shared log with the physics step it happened in.
// Header-only, so that every test program that needs them can include them.
#include <string>
#include <vector>

#include "combat/unit.h"
#include "effects/location_effect.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Testing {

struct Firing {
  std::string effect;  // the effect object's name
  std::string source;  // "-" without a source
  std::string target;  // "-" for a location firing
  Engine::Vector3 at;  // the target's position, or the location
  long long step = 0;
};

inline std::vector<Firing>& Firings() {
  static std::vector<Firing> firings;
  return firings;
}
// "effect:source>target" for each firing, in order.
inline std::vector<std::string> FiringNames() {
  std::vector<std::string> out;
  for (const Firing& f : Firings()) out.push_back(f.effect + ":" + f.source + ">" + f.target);
  return out;
}
inline std::string ProbeName(const Combat::Unit* u) { return u ? u->GetSceneObject()->GetName() : "-"; }

// A unit effect that records its firings.
class HitProbe : public Combat::Effects::UnitEffect {
  VARNOK_OBJECT(HitProbe, Combat::Effects::UnitEffect)
 public:
  void Create(Combat::Unit* source, Combat::Unit* target) override {
    Firings().push_back({GetSceneObject()->GetName(), ProbeName(source), ProbeName(target),
                         target->GetTransform().GetPosition(), Engine::Time::PhysicsStepCount()});
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

// A location effect that records its firings (a unit target counts as its position).
class PointProbe : public Combat::Effects::LocationEffect {
  VARNOK_OBJECT(PointProbe, Combat::Effects::LocationEffect)
 public:
  using LocationEffect::Create;
  void Create(Combat::Unit* source, Engine::Vector3 target) override {
    Firings().push_back({GetSceneObject()->GetName(), ProbeName(source), "-", target, Engine::Time::PhysicsStepCount()});
  }
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

inline VARNOK_DEFINE_TYPE(HitProbe)
inline VARNOK_DEFINE_TYPE(PointProbe)

}  // namespace Varnok::Testing
