#pragma once
// Dash: moves the source in a straight line to a point at `speed`, dropping
// its melee fights; its path becomes that point.
#include "effects/location_effect.h"

namespace Varnok::Combat::Effects {

class Dash : public LocationEffect {
  VARNOK_OBJECT(Dash, LocationEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using LocationEffect::Create;

  float speed = 10;

  Engine::Ref<Dash> original;
  Engine::Ref<Unit> sourceUnit;
  Engine::Vector3 startPosition;
  Engine::Vector3 endPosition;
  float remainingTime = 0;
  float totalTime = 0;
  float distance = 0;

  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("speed", speed);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  bool running_ = false;
};

}  // namespace Varnok::Combat::Effects
