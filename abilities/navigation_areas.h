#pragma once
// The navigation areas a unit may walk on, by its plane: ground units the
// areas "Ground" and "Road", water units "Water", air units every area.
#include <cstdint>

#include "combat/team.h"

namespace Varnok::Combat {

class Unit;

namespace Abilities {

int32_t AreaMaskFor(PlaneType plane);
// By the plane of the unit's Mover; every area for a unit without one.
int32_t AreaMaskOf(const Unit& unit);

}  // namespace Abilities
}  // namespace Varnok::Combat
