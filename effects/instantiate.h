#pragma once
// Instantiate: shows a pooled copy of its own scene object (a particle
// effect, a marker) at a place or at a unit's mount point, for `duration`
// seconds or until others remove it.
#include <string>

#include "effects/location_effect.h"

namespace Varnok::Combat::Effects {

class Instantiate : public LocationEffect {
  VARNOK_OBJECT(Instantiate, LocationEffect)
 public:
  void HashState(Engine::StateHasher& h) const override;
  using LocationEffect::Create;

  float duration = 0;  // 0 or less: stays until removed by others
  std::string offset;  // mount point on a target unit

  Engine::Ref<Instantiate> original;
  bool countingDown = false;
  float remainingTime = 0;

  void Create(Unit* source, Unit* target) override;
  void Create(Unit* source, Engine::Vector3 target) override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("duration", duration);
    v("offset", offset);
  }

 protected:
  void OnEnable() override;
  void FixedUpdate() override;
};

}  // namespace Varnok::Combat::Effects
