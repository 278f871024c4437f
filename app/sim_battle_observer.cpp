// The "battle" section of `varnok sim`: units (those of the scene and those
// that appear later), deaths, survivors and damage taken and dealt by team,
// counted from the battle's events as they happen. A plain battle ends early
// once one side has no unit left standing.
#include <memory>
#include <string>

#include "app/sim_report.h"
#include "combat/battle_tally.h"
#include "engine/core/enum_names.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/scene/scene_object.h"

namespace Varnok::App {
namespace {

class BattleObserver final : public SimObserver {
 public:
  void OnSceneLoaded() override {
    tally_.WatchLoadedScenes();
    tally_.FollowNewUnits(true);
    scripted_ = HasLevelScript();
    lastStep_ = Engine::Time::PhysicsStepCount();
  }
  void OnFrame() override {
    int64_t step = Engine::Time::PhysicsStepCount();
    unitSteps_ += static_cast<long long>(step - lastStep_) * tally_.Present();
    lastStep_ = step;
  }
  void OnWarmedUp() override { warmUnitSteps_ = unitSteps_; warmed_ = true; }
  // A scripted level decides its own end; a plain battle ends when one side is down.
  bool Finished() const override { return !scripted_ && tally_.Watched() > 0 && tally_.IsDecided(); }
  void Report(SimReport& report) override {
    if (tally_.Watched() == 0) return;  // not a battle
    SimReport& battle = report.Section("battle");
    for (const auto& [team, c] : tally_.Counts()) {
      SimReport& t = battle.Section(std::string(Engine::EnumName(team)));
      t.Add("units", static_cast<long long>(c.units));
      t.Add("deaths", static_cast<long long>(c.deaths));
      t.Add("survivors", static_cast<long long>(c.survivors));
      t.Add("damage taken", c.damageTaken);
      t.Add("damage dealt", c.damageDealt);
    }
    // Physics steps times the units present at each (corpses included).
    battle.Add("unit steps", unitSteps_);
    if (warmed_) report.Section("after warm-up").Add("unit steps", unitSteps_ - warmUnitSteps_);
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
  int64_t lastStep_ = 0;
  long long unitSteps_ = 0;
  long long warmUnitSteps_ = 0;
  bool warmed_ = false;
  bool scripted_ = false;
};

SimObserverFactory battleObserver{SimObserverOrder::kBattle, [] { return std::make_unique<BattleObserver>(); }};

}  // namespace
}  // namespace Varnok::App
