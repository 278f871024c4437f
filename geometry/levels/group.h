#pragma once
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/behaviour.h"

namespace Varnok::Engine {
class SceneObject;
}

namespace Varnok::TDLevel {

class Group final : public Engine::Behaviour {
  VARNOK_OBJECT(Group, Engine::Behaviour)
 public:
  float reward_weight = 0;
  float delay = 0;
  std::string unit;  // name of the unit template to spawn
  Engine::Ref<Engine::SceneObject> unitObject;  // authoring convenience only
  int32_t count = 0;
  float cadence = 0;
  float dispersal = 0;
  float dispersal_center = 0;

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
