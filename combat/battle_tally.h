#pragma once
// BattleTally: watches the units of the loaded scenes and counts, per team,
// the units, their deaths, the survivors and the damage they took. For
// headless runs and balance checks.
#include <map>
#include <set>
#include <vector>

#include "combat/team.h"
#include "engine/core/ref.h"

namespace Varnok::Combat {

class Unit;
namespace Components {
class Health;
}

class BattleTally {
 public:
  struct TeamCount {
    int units = 0;
    int deaths = 0;
    int survivors = 0;
    double damageTaken = 0;
  };

  BattleTally() = default;
  ~BattleTally();
  BattleTally(const BattleTally&) = delete;
  BattleTally& operator=(const BattleTally&) = delete;

  // Starts watching every unit in the loaded scenes (active or not); returns
  // how many there are.
  int WatchLoadedScenes();
  // Also watches units that appeared since (summons, scripted waves); returns
  // how many were added.
  int WatchNewUnits();
  // By team: the team each unit had when it was first watched.
  std::map<Team, TeamCount> Counts() const;
  // True once one of two opposing sides that both had units has none alive.
  bool IsDecided() const;

 private:
  void OnDied(Unit* unit);
  void Unsubscribe();
  void Watch(Unit* u);

  struct Watched {
    Engine::Ref<Unit> unit;
    Engine::Ref<Components::Health> health;
    Team team;
  };
  std::vector<Watched> units_;
  std::set<int32_t> seen_;  // instance ids of the units watched so far
  std::map<Team, int> deaths_;
  std::map<Team, double> damageTaken_;
};

}  // namespace Varnok::Combat
