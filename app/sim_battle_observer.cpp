// The "battle" section of `varnok sim`: units, deaths, survivors and damage
// taken by team. The run ends early once one side has no unit left standing.
#include <memory>

#include "app/sim_report.h"
#include "combat/battle_tally.h"
#include "engine/core/enum_names.h"

namespace Varnok::App {
namespace {

class BattleObserver final : public SimObserver {
 public:
  void OnSceneLoaded() override { units_ = tally_.WatchLoadedScenes(); }
  bool Finished() const override { return units_ > 0 && tally_.IsDecided(); }
  void Report(SimReport& report) override {
    if (units_ == 0) return;  // not a battle
    SimReport& battle = report.Section("battle");
    for (const auto& [team, c] : tally_.Counts()) {
      SimReport& t = battle.Section(std::string(Engine::EnumName(team)));
      t.Add("units", static_cast<long long>(c.units));
      t.Add("deaths", static_cast<long long>(c.deaths));
      t.Add("survivors", static_cast<long long>(c.survivors));
      t.Add("damage taken", c.damageTaken);
    }
    battle.Add("decided", std::string(tally_.IsDecided() ? "yes" : "no"));
  }

 private:
  Combat::BattleTally tally_;
  int units_ = 0;
};

SimObserverFactory battleObserver{[] { return std::make_unique<BattleObserver>(); }};

}  // namespace
}  // namespace Varnok::App
