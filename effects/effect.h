#pragma once
// Effect: the common base of every consequence in combat. Effects are
// components configured in data and fired through the static operations of
// their kind (UnitEffect::Create and the location and simple forms).
#include "engine/scene/behaviour.h"

namespace Varnok::Combat::Effects {

class Effect : public Engine::Behaviour {
  VARNOK_OBJECT(Effect, Engine::Behaviour)
 public:
  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
  }
};

}  // namespace Varnok::Combat::Effects
