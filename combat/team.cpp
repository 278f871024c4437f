/*
 * Gives each concrete team one physics layer, 8 plus its enum value: ENEMY (1) is on layer 9, with
 * mask 1 << 9 = 512.
 */
#include "combat/team.h"

#include <stdexcept>
#include <string>

namespace Varnok::Combat {

namespace {
constexpr int kFirstTeamLayer = 8;
}

int TeamLayers::GetLayer(Team team) {
  if (!HasLayer(team)) throw std::invalid_argument("no physics layer for team " + std::to_string(static_cast<int>(team)));
  return kFirstTeamLayer + static_cast<int>(team);
}

int32_t TeamLayers::GetMask(Team team) { return int32_t{1} << GetLayer(team); }

}  // namespace Varnok::Combat
