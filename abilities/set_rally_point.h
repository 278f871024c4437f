#pragma once
// SetRallyPoint: moves the rally point of every barracks below the unit to a
// tapped point on a road, pulled in to the unit's reach when it lies a
// little beyond it (up to half the range again) and refused further out.
#include <cstdint>

#include "abilities/location_spell.h"

namespace Varnok::Combat::Abilities {

class SetRallyPoint : public LocationSpell {
  VARNOK_OBJECT(SetRallyPoint, LocationSpell)
 public:
  // How far from the tapped point a road must be.
  static constexpr float kSearchRadius = 0.1f;

  float range = 0;  // added to the unit's BaseRange

  bool CanCast() override;
  void Cast() override;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("range", range);
  }

 protected:
  void Awake() override;

 private:
  int32_t roadMask_ = 0;
};

}  // namespace Varnok::Combat::Abilities
