#pragma once
// The authoring tree of a level's enemy waves: one Level at the root, Waves
// under it, Subwaves under the waves and Groups under the subwaves. The
// records are read by the level scripts, which run the waves. Validate() is
// the authoring tidy-up: it names each object after what it holds so the
// tree reads at a glance.
#include <cstdint>

#include "engine/scene/behaviour.h"

namespace Varnok::TDLevel {

class Level final : public Engine::Behaviour {
  VARNOK_OBJECT(Level, Engine::Behaviour)
 public:
  float initial_gold = 0;  // gold at the start
  int32_t max_life = 0;    // lives at the start: each enemy that gets through costs one

  // Renames this object "Level", then validates every Wave, then every
  // Subwave, then every Group below it (inactive ones too), each in
  // hierarchy order.
  void Validate();

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("initial_gold", initial_gold);
    v("max_life", max_life);
  }
};

// Renames happen only for objects of a loaded scene, never for templates.
bool InLoadedScene(const Engine::Component& c);

}  // namespace Varnok::TDLevel
