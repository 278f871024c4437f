#pragma once
// DeployTroops: keeps a barracks' squad alive. Each of maxCount slots holds
// one troop that stands at its place on a circle round the rally point; a
// troop that dies is replaced at the first caster poll once respawnTime has
// passed, an idle one drifts about its place. Moving the rally point sends
// every troop to its new place.
#include <limits>
#include <vector>

#include "abilities/spell.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/navigation/nav_mesh_path.h"

namespace Varnok::Combat::Abilities {

// One slot of the squad.
struct TroopInfo {
  static constexpr double kNever = std::numeric_limits<double>::infinity();

  Engine::Ref<Unit> unit;        // the live troop, or none
  double nextSpawnTime = kNever;  // the slot may be refilled from then on
  double nextDriftTime = kNever;  // the troop drifts then, if idle
  Engine::Delegate<Unit*> diedHandler;
  Engine::Delegate<Unit*> idleHandler;
  bool deployedBefore = false;  // a refill is a respawn
};

class DeployTroops : public AutoSpell {
  VARNOK_OBJECT(DeployTroops, AutoSpell)
 public:
  void HashState(Engine::StateHasher& h) const override;
  int32_t maxCount = 0;  // squad size
  float radius = 0;      // of the circle of places round the rally point
  float driftDistance = 0;
  float driftWaitTime = 0;
  float respawnTime = 0;
  Engine::Ref<Unit> troop;  // template

  Engine::Event<Unit*> TroopSpawnedEvent;

  // Starts at the barracks' own position when it wakes.
  Engine::Vector3 GetRallyPoint() const { return rallyPoint_; }
  // Sends every troop to its new place (in MOVING, out of any fight).
  void SetRallyPoint(Engine::Vector3 point);

  // A slot's place (x, z) round the rally point, and that place moved by
  // driftDistance in a random direction.
  Engine::Vector2 GetRallyPoint(int slot) const;
  Engine::Vector2 GetDriftedRallyPoint(int slot) const;
  void DeployOneTroop(int slot);
  // The troop's path to p over the navigation mesh, or straight to p.
  void SetNavMeshWayPoints(Unit& unit, Engine::Vector2 p);

  bool CanCast() override;
  void Cast() override;

  const std::vector<TroopInfo>& GetTroops() const { return troops_; }
  int GetEmptySlot() const { return emptySlot_; }

  Engine::LoadProblem CheckLoaded() const;

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("maxCount", maxCount);
    v("radius", radius);
    v("driftDistance", driftDistance);
    v("driftWaitTime", driftWaitTime);
    v("respawnTime", respawnTime);
    v("troop", troop);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void OnTroopDied(int slot, Unit* unit);
  void OnTroopIdle(int slot);
  void Forget(TroopInfo& info, Unit* unit);

  Engine::Vector3 rallyPoint_;
  int emptySlot_ = -1;
  std::vector<TroopInfo> troops_;
  Engine::NavMeshPath path_;
  std::vector<Engine::Vector2> wayPoints_;  // scratch for new paths
};

}  // namespace Varnok::Combat::Abilities
