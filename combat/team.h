#pragma once
// Sides of a battle, planes of movement, and the physics layer of each side.
#include <cstdint>

#include "engine/core/enum_names.h"

namespace Varnok::Combat {

enum class Team : int32_t { SELF = -1, ALLY = 0, ENEMY = 1, NEUTRAL = 2 };
VARNOK_ENUM(Team, SELF, ALLY, ENEMY, NEUTRAL)

enum class PlaneType : int32_t { GROUND = 0, WATER = 1, AIR = 2 };
VARNOK_ENUM(PlaneType, GROUND, WATER, AIR)

// A unit's scene object always sits on its team's layer, so overlap queries
// narrowed by a mask only see units of the wanted teams.
class TeamLayers {
 public:
  static constexpr int32_t allMask = (1 << 8) | (1 << 9) | (1 << 10);

  // SELF (and any value that is not a concrete team) has no layer; asking
  // for one throws std::invalid_argument.
  static int GetLayer(Team team);
  static int32_t GetMask(Team team);
  // allMask without the bits of layerMask; bits outside the team layers drop.
  static constexpr int32_t InvertMask(int32_t layerMask) { return allMask & ~layerMask; }
  static bool HasLayer(Team team) { return team == Team::ALLY || team == Team::ENEMY || team == Team::NEUTRAL; }
};

}  // namespace Varnok::Combat
