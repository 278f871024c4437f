#pragma once
// ManualAttack: a location spell cast on a tap, allowed only where a unit of
// its plane could be: on water for WATER, on the ground or a road for
// GROUND, anywhere on the mesh for AIR (or anywhere at all with ignorePlane).
#include <cstdint>

#include "abilities/location_spell.h"
#include "combat/team.h"

namespace Varnok::Combat::Abilities {

class ManualAttack : public LocationSpell {
  VARNOK_OBJECT(ManualAttack, LocationSpell)
 public:
  // How far from the tapped point the plane's area must be.
  static constexpr float kSampleDistance = 0.1f;

  bool ignorePlane = false;
  PlaneType plane = PlaneType::GROUND;

  bool CanCast() override;
  int32_t GetAreaMask() const { return areaMask_; }

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("ignorePlane", ignorePlane);
    v("plane", plane);
  }

 protected:
  void Awake() override;

 private:
  int32_t areaMask_ = 0;
};

}  // namespace Varnok::Combat::Abilities
