/*
 * Keeps one process-wide tally that DeployTroops objects add themselves to, and counts living
 * troops on request by walking those barracks.
 */
#include "abilities/troop_tally.h"

#include <algorithm>

#include "abilities/deploy_troops.h"
#include "combat/unit.h"
#include "engine/engine.h"

namespace Varnok::Combat::Abilities {

namespace {
// Assigning an empty tally clears the counters and the list in place, so references handed out by
// Current() stay valid.
void OnShuttingDown(Engine::Engine&) { TroopTally::Current() = TroopTally{}; }
}  // namespace

TroopTally& TroopTally::Current() {
  // One tally for the engine that runs; every engine starts from nothing.
  static TroopTally* tally = [] {
    // The static's initialiser runs once, so the handler is added once however often Current() is
    // called.
    Engine::Engine::ShuttingDown().Add(Engine::Delegate<Engine::Engine&>(&OnShuttingDown));
    return new TroopTally();
  }();
  return *tally;
}

void TroopTally::Add(DeployTroops* barracks) {
  // References to destroyed barracks are dropped here, which keeps the list from growing across
  // scene changes.
  std::erase_if(barracks_, [](const Engine::Ref<DeployTroops>& r) { return !r.Get(); });
  barracks_.emplace_back(barracks);
}

int64_t TroopTally::CountAlive() const {
  int64_t alive = 0;
  for (const Engine::Ref<DeployTroops>& r : barracks_)
    if (const DeployTroops* d = r.Get())
      for (const TroopInfo& info : d->GetTroops())
        if (const Unit* u = info.unit.Get(); u && u->GetState() != States::StateType::DEAD) ++alive;
  return alive;
}

}  // namespace Varnok::Combat::Abilities
