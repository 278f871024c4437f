// The "battle" section of `varnok sim`: units (those of the scene and those
// that appear later), deaths, survivors and damage taken and dealt by team,
// and the kills of each tower (objects tagged "Tower"). A plain battle ends
// early once one side has no unit left standing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_report.h"
#include "combat/battle_tally.h"
#include "combat/health.h"
#include "combat/unit.h"
#include "engine/core/enum_names.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {
namespace {

std::vector<Combat::Unit*> UnitsOfLoadedScenes() {
  std::vector<Combat::Unit*> units;
  for (const auto& scene : Engine::Engine::Current().Scenes()) {
    if (!scene->IsLoaded()) continue;
    for (Engine::SceneObject* root : scene->GetRootObjects()) root->GetComponentsInChildren<Combat::Unit>(units, true);
  }
  return units;
}

// Kills credited to each tower: the killing blows its effects dealt with the
// tower as their source (projectiles, lightning and splashes included).
class TowerKills {
 public:
  ~TowerKills() { Unsubscribe(); }

  void WatchLoadedScenes() {
    Unsubscribe();
    towers_.clear();
    for (Combat::Unit* u : UnitsOfLoadedScenes()) {
      if (!u->GetSceneObject()->CompareTag("Tower")) continue;
      towers_.push_back(std::make_unique<Tower>());
      Tower& t = *towers_.back();
      t.name = u->GetSceneObject()->GetName();
      t.health = u->GetHealth();
      if (Combat::Components::Health* h = t.health.Get()) h->KillEvent.Add(Handler(t));
    }
  }
  bool Empty() const { return towers_.empty(); }
  void Report(SimReport& section) const {
    for (const auto& t : towers_) section.Add(t->name, static_cast<long long>(t->kills));
  }

 private:
  struct Tower {
    std::string name;
    Engine::Ref<Combat::Components::Health> health;
    int kills = 0;
  };
  Engine::Delegate<Combat::Unit*> Handler(Tower& t) {
    Tower* tower = &t;
    return Engine::Delegate<Combat::Unit*>::Keyed(this, reinterpret_cast<uintptr_t>(tower),
                                                  [tower](Combat::Unit*) { ++tower->kills; });
  }
  void Unsubscribe() {
    for (const auto& t : towers_)
      if (Combat::Components::Health* h = t->health.Get()) h->KillEvent.Remove(Handler(*t));
  }

  std::vector<std::unique_ptr<Tower>> towers_;
};

// Damage dealt by team: every hit a watched unit takes, credited to the team
// its source had when the battle began (a unit that joined later: its team
// at the time of the hit). Hits without a source count for nobody.
class DamageDealt {
 public:
  ~DamageDealt() { Unsubscribe(); }

  void WatchLoadedScenes() {
    Unsubscribe();
    watched_.clear();
    teams_.clear();
    dealt_.clear();
    WatchNewUnits();
  }
  // Units that appeared since (summons, scripted waves) join with their team then.
  void WatchNewUnits() {
    for (Combat::Unit* u : UnitsOfLoadedScenes()) {
      // By instance id: a new unit may take a dead one's address.
      if (!teams_.emplace(u->GetInstanceID(), u->GetTeam()).second) continue;
      if (Combat::Components::Health* h = u->GetHealth()) {
        h->DamagedEvent.Add(Handler(h));
        watched_.emplace_back(h);
      }
    }
  }
  double For(Combat::Team team) const {
    auto it = dealt_.find(team);
    return it == dealt_.end() ? 0.0 : it->second;
  }

 private:
  Engine::Delegate<Combat::Unit*, float> Handler(const Combat::Components::Health* h) {
    return Engine::Delegate<Combat::Unit*, float>::Keyed(this, reinterpret_cast<uintptr_t>(h),
                                                         [this](Combat::Unit* source, float amount) {
                                                           if (!source) return;
                                                           auto it = teams_.find(source->GetInstanceID());
                                                           dealt_[it != teams_.end() ? it->second : source->GetTeam()] += amount;
                                                         });
  }
  void Unsubscribe() {
    for (const auto& h : watched_)
      if (Combat::Components::Health* health = h.Get()) health->DamagedEvent.Remove(Handler(health));
  }

  std::vector<Engine::Ref<Combat::Components::Health>> watched_;
  std::map<int32_t, Combat::Team> teams_;  // by instance id
  std::map<Combat::Team, double> dealt_;
};

class BattleObserver final : public SimObserver {
 public:
  void OnSceneLoaded() override {
    units_ = tally_.WatchLoadedScenes();
    towers_.WatchLoadedScenes();
    dealt_.WatchLoadedScenes();
    scripted_ = HasLevelScript();
  }
  void OnFrame() override {
    // New units are few and the scan is cheap; a few times a second is enough.
    if (++frames_ % 10 != 0) return;
    units_ += tally_.WatchNewUnits();
    dealt_.WatchNewUnits();
  }
  // A scripted level decides its own end; a plain battle ends when one side is down.
  bool Finished() const override { return !scripted_ && units_ > 0 && tally_.IsDecided(); }
  void Report(SimReport& report) override {
    if (units_ == 0) return;  // not a battle
    SimReport& battle = report.Section("battle");
    for (const auto& [team, c] : tally_.Counts()) {
      SimReport& t = battle.Section(std::string(Engine::EnumName(team)));
      t.Add("units", static_cast<long long>(c.units));
      t.Add("deaths", static_cast<long long>(c.deaths));
      t.Add("survivors", static_cast<long long>(c.survivors));
      t.Add("damage taken", c.damageTaken);
      t.Add("damage dealt", dealt_.For(team));
    }
    if (!towers_.Empty()) towers_.Report(battle.Section("kills per tower"));
    battle.Add("decided", std::string(tally_.IsDecided() ? "yes" : "no"));
  }

 private:
  static bool HasLevelScript() {
    for (const auto& scene : Engine::Engine::Current().Scenes()) {
      if (!scene->IsLoaded()) continue;
      for (Engine::SceneObject* root : scene->GetRootObjects())
        if (root->GetComponentInChildren("MapData", true)) return true;
    }
    return false;
  }

  Combat::BattleTally tally_;
  TowerKills towers_;
  DamageDealt dealt_;
  int units_ = 0;
  long long frames_ = 0;
  bool scripted_ = false;
};

SimObserverFactory battleObserver{[] { return std::make_unique<BattleObserver>(); }};

}  // namespace
}  // namespace Varnok::App
