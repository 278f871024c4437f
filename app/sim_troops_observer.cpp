// The "troops" section of `varnok sim`: what the barracks did, counted as it
// happened (the squads filled as the scene woke are counted when the run
// starts): troops deployed (respawns included), respawns, troops alive at
// the end, and rally point moves. Shown when a barracks deployed anything.
#include <memory>
#include <vector>

#include "abilities/deploy_troops.h"
#include "app/sim_report.h"
#include "combat/battle_events.h"
#include "combat/states/state_type.h"
#include "combat/unit.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {
namespace {

class TroopsObserver final : public SimObserver {
 public:
  TroopsObserver() {
    Combat::BattleEvents::TroopDeployed.Add(this, &TroopsObserver::OnDeployed);
    Combat::BattleEvents::RallyPointMoved.Add(this, &TroopsObserver::OnRallyMoved);
  }
  ~TroopsObserver() override {
    Combat::BattleEvents::TroopDeployed.Remove(this, &TroopsObserver::OnDeployed);
    Combat::BattleEvents::RallyPointMoved.Remove(this, &TroopsObserver::OnRallyMoved);
  }

  // The squads filled while the scene woke up, before this watch began.
  void OnSceneLoaded() override {
    std::vector<Combat::Abilities::DeployTroops*> barracks;
    for (const auto& scene : Engine::Engine::Current().Scenes()) {
      if (!scene->IsLoaded()) continue;
      for (Engine::SceneObject* root : scene->GetRootObjects())
        root->GetComponentsInChildren<Combat::Abilities::DeployTroops>(barracks, true);
    }
    for (const Combat::Abilities::DeployTroops* d : barracks)
      for (const Combat::Abilities::TroopInfo& info : d->GetTroops())
        if (Combat::Unit* troop = info.unit.Get()) troops_.emplace_back(troop);
  }

  void Report(SimReport& report) override {
    if (troops_.empty()) return;
    long long alive = 0;
    for (const Engine::Ref<Combat::Unit>& r : troops_)
      if (const Combat::Unit* u = r.Get(); u && u->GetState() != Combat::States::StateType::DEAD) ++alive;
    SimReport& section = report.Section("troops");
    section.Add("deployed", static_cast<long long>(troops_.size()));
    section.Add("respawned", respawned_);
    section.Add("alive at the end", alive);
    section.Add("rally moves", rallyMoves_);
  }

 private:
  void OnDeployed(Combat::Unit* troop, bool respawn) {
    troops_.emplace_back(troop);
    respawned_ += respawn ? 1 : 0;
  }
  void OnRallyMoved(Combat::Unit*) { ++rallyMoves_; }

  std::vector<Engine::Ref<Combat::Unit>> troops_;
  long long respawned_ = 0;
  long long rallyMoves_ = 0;
};

SimObserverFactory troopsObserver{SimObserverOrder::kTroops, [] { return std::make_unique<TroopsObserver>(); }};

}  // namespace
}  // namespace Varnok::App
