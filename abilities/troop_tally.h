#pragma once
// TroopTally: what the barracks of the current engine did, counted as it
// happens: troops deployed (first fills and respawns), respawns, and rally
// point moves. Reset when the engine shuts down. For run summaries.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace Varnok::Combat::Abilities {

class DeployTroops;

class TroopTally {
 public:
  int64_t deployed = 0;
  int64_t respawned = 0;
  int64_t rallyMoves = 0;

  static TroopTally& Current();
  // Troops alive now (present and not dead) in every live barracks.
  int64_t CountAlive() const;
  bool Empty() const { return barracks_.empty(); }

 private:
  friend class DeployTroops;
  void Add(DeployTroops* barracks);
  std::vector<Engine::Ref<DeployTroops>> barracks_;
};

}  // namespace Varnok::Combat::Abilities
