#pragma once
#include "engine/scene/behaviour.h"

namespace Varnok::TDLevel {

// One wave of a level: its Subwaves are child objects; the reward is shared
// out over its units by their groups' reward_weight.
class Wave final : public Engine::Behaviour {
  VARNOK_OBJECT(Wave, Engine::Behaviour)
 public:
  float total_reward = 0;     // gold paid for all of the wave's units, shared by reward_weight
  float min_early_bonus = 0;  // least bonus for calling the wave early
  float max_early_bonus = 0;  // most bonus for calling the wave early

  // Renames the object "Wave{index among its siblings}".
  void Validate();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("total_reward", total_reward);
    v("min_early_bonus", min_early_bonus);
    v("max_early_bonus", max_early_bonus);
  }
};

}  // namespace Varnok::TDLevel
