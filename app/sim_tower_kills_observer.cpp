// "kills per tower" in the "battle" section of `varnok sim`: the killing
// blows each tower (a unit tagged "Tower") dealt, its projectiles, lightning
// and splashes included, counted as they happen. Towers are listed in the
// order they joined the battle, those of the scene first.
#include <memory>
#include <string>
#include <vector>

#include "app/sim_report.h"
#include "combat/battle_events.h"
#include "combat/unit.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {
namespace {

class TowerKillsObserver final : public SimObserver {
 public:
  TowerKillsObserver() {
    Combat::BattleEvents::UnitAwoken.Add(this, &TowerKillsObserver::OnAwoken);
    Combat::BattleEvents::Killed.Add(this, &TowerKillsObserver::OnKilled);
  }
  ~TowerKillsObserver() override {
    Combat::BattleEvents::UnitAwoken.Remove(this, &TowerKillsObserver::OnAwoken);
    Combat::BattleEvents::Killed.Remove(this, &TowerKillsObserver::OnKilled);
  }

  void OnSceneLoaded() override {
    towers_.clear();
    std::vector<Combat::Unit*> units;
    for (const auto& scene : Engine::Engine::Current().Scenes()) {
      if (!scene->IsLoaded()) continue;
      for (Engine::SceneObject* root : scene->GetRootObjects()) root->GetComponentsInChildren<Combat::Unit>(units, true);
    }
    for (Combat::Unit* u : units) OnAwoken(u);
  }
  void Report(SimReport& report) override {
    if (towers_.empty()) return;
    SimReport& kills = report.Section("battle").Section("kills per tower");
    for (const Tower& t : towers_) kills.Add(t.name, static_cast<long long>(t.kills));
  }

 private:
  struct Tower {
    Engine::Ref<Combat::Unit> unit;
    std::string name;
    int kills = 0;
  };

  void OnAwoken(Combat::Unit* u) {
    if (!u->GetSceneObject()->CompareTag("Tower") || Find(u)) return;
    towers_.push_back({Engine::Ref<Combat::Unit>(u), u->GetSceneObject()->GetName(), 0});
  }
  void OnKilled(Combat::Unit* source, Combat::Unit*) {
    if (Tower* t = Find(source)) ++t->kills;
  }
  Tower* Find(const Combat::Unit* u) {
    for (Tower& t : towers_)
      if (t.unit.Get() == u) return &t;
    return nullptr;
  }

  std::vector<Tower> towers_;
};

SimObserverFactory towerKillsObserver{SimObserverOrder::kTowerKills,
                                      [] { return std::make_unique<TowerKillsObserver>(); }};

}  // namespace
}  // namespace Varnok::App
