#pragma once
// BattleTally: counts, per team, the units of a battle, their deaths, the
// survivors and the damage they took and dealt. For headless runs and balance
// checks. Counts follow the battle-wide events as they happen (BattleEvents):
// asking for them costs nothing per unit, and nothing is allocated once every
// unit slot has been seen.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "combat/team.h"
#include "engine/core/ref.h"

namespace Varnok::Combat {

class Unit;

class BattleTally {
 public:
  struct TeamCount {
    int units = 0;
    int deaths = 0;
    int survivors = 0;
    double damageTaken = 0;
    double damageDealt = 0;
  };

  BattleTally();
  ~BattleTally();
  BattleTally(const BattleTally&) = delete;
  BattleTally& operator=(const BattleTally&) = delete;

  // Starts over with every unit in the loaded scenes (active or not); returns
  // how many there are.
  int WatchLoadedScenes();
  // Also watches units that appeared since (summons, scripted waves), found
  // by a scan of the loaded scenes; returns how many were added.
  int WatchNewUnits();
  // From now on every unit that wakes is watched the moment it does (no scan).
  void FollowNewUnits(bool follow) { follow_ = follow; }

  // By team, for the teams that had units: the team each unit had when it was
  // first watched. Damage dealt is credited to the source's team at that time
  // (a source never watched: its team at the time of the hit); hits without a
  // source count for nobody.
  std::map<Team, TeamCount> Counts() const;
  // True once one of two opposing sides that both had units has none alive.
  bool IsDecided() const;
  // Watched units not destroyed yet (alive or corpses): what a step costs.
  int Present() const;
  int Watched() const { return watched_; }

 private:
  // One record per liveness slot: a watched unit is the one whose slot and
  // generation match.
  struct Record {
    uint32_t generation = 0;
    int8_t team = 0;
    bool watched = false;
    bool alive = false;
  };
  // SELF, ALLY, ENEMY, NEUTRAL: a unit whose team could not be set keeps SELF.
  static constexpr size_t kTeams = 4;
  static size_t Index(Team t) { return static_cast<size_t>(static_cast<int>(t) + 1); }

  void Watch(Unit* u);
  Record* Find(const Unit* u);
  void PruneDormant() const;
  void OnAwoken(Unit* u);
  void OnDestroyed(Unit* u);
  void OnDied(Unit* u);
  void OnRevived(Unit* u);
  void OnDamaged(Unit* victim, Unit* source, float amount);

  std::vector<Record> records_;  // by liveness slot
  // Watched units that never woke yet: they fall out only by being freed.
  mutable std::vector<Engine::Ref<Unit>> dormant_;
  std::array<int, kTeams> units_{};
  std::array<int, kTeams> deaths_{};
  mutable std::array<int, kTeams> survivors_{};
  mutable std::array<int, kTeams> present_{};
  std::array<double, kTeams> damageTaken_{};
  std::array<double, kTeams> damageDealt_{};
  int watched_ = 0;
  bool follow_ = false;
};

}  // namespace Varnok::Combat
