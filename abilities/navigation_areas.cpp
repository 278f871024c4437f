/*
 * Turns a unit's plane into the bit mask of navigation areas it may use, with every area as the
 * fallback.
 */
#include "abilities/navigation_areas.h"

#include "combat/mover.h"
#include "combat/unit.h"
#include "engine/navigation/nav_mesh.h"

namespace Varnok::Combat::Abilities {

using Engine::NavMesh;

int32_t AreaMaskFor(PlaneType plane) {
  switch (plane) {
    case PlaneType::GROUND: return NavMesh::AreaBit(NavMesh::kGroundArea) | NavMesh::AreaBit(NavMesh::kRoadArea);
    case PlaneType::WATER: return NavMesh::AreaBit(NavMesh::kWaterArea);
    case PlaneType::AIR: break;
  }
  // Reached by AIR and by a value that matches no case, so neither is restricted.
  return NavMesh::kAllAreas;
}

int32_t AreaMaskOf(const Unit& unit) {
  const Components::Mover* mover = unit.GetMover();
  return mover ? AreaMaskFor(mover->plane) : NavMesh::kAllAreas;
}

}  // namespace Varnok::Combat::Abilities
