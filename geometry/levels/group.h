#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::TDLevel {

// A group of one wave's subwave: `count` units of one template, sent one
// every `cadence` seconds after the group's `delay`.
class Group final : public Engine::Behaviour {
  VARNOK_OBJECT(Group, Engine::Behaviour)
 public:
  float reward_weight = 0;  // this group's units' share of the wave's total_reward, per unit
  float delay = 0;          // seconds after the subwave starts
  std::string unit;  // name of the unit template to spawn
  Engine::Ref<Engine::SceneObject> unitObject;  // authoring convenience only
  int32_t count = 0;           // units sent
  float cadence = 0;           // seconds between two units
  float dispersal = 0;         // sideways spread of the units around dispersal_center
  float dispersal_center = 0;  // sideways offset from the road's middle

  // Moves unitObject's name into unit (clearing the reference), then renames
  // the object "{unit}x{count}", or "Missing Unit".
  void Validate();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("reward_weight", reward_weight);
    v("delay", delay);
    v("unit", unit);
    v("unitObject", unitObject);
    v("count", count);
    v("cadence", cadence);
    v("dispersal", dispersal);
    v("dispersal_center", dispersal_center);
  }
};

}  // namespace Varnok::TDLevel
