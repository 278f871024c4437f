// The "level" section of `varnok sim`: what a scripted level reports about
// itself (waves, lives left, gold, outcome), read from the level script's
// `level_result` table. The run ends once the level is won or lost.
#include <memory>
#include <optional>

#include "app/sim_report.h"
#include "scripting/level_result.h"

namespace Varnok::App {
namespace {

class ScriptObserver final : public SimObserver {
 public:
  bool Finished() const override {
    last_ = Lua::ReadLevelResult();
    return last_ && last_->Ended();
  }
  void Report(SimReport& report) override {
    last_ = Lua::ReadLevelResult();
    if (!last_) return;  // not a scripted level
    SimReport& level = report.Section("level");
    level.Add("waves", static_cast<long long>(last_->waves));
    level.Add("waves total", static_cast<long long>(last_->wavesTotal));
    level.Add("lives left", static_cast<long long>(last_->lives));
    level.Add("gold", last_->gold);
    level.Add("kills", static_cast<long long>(last_->kills));
    level.Add("leaked", static_cast<long long>(last_->leaked));
    level.Add("outcome", last_->outcome);
  }

 private:
  mutable std::optional<Lua::LevelResult> last_;
};

SimObserverFactory scriptObserver{SimObserverOrder::kLevel, [] { return std::make_unique<ScriptObserver>(); }};

}  // namespace
}  // namespace Varnok::App
