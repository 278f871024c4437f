#pragma once
#include "engine/scene/behaviour.h"

namespace Varnok::TDLevel {

class Wave final : public Engine::Behaviour {
  VARNOK_OBJECT(Wave, Engine::Behaviour)
 public:
  float total_reward = 0;
  float min_early_bonus = 0;
  float max_early_bonus = 0;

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
