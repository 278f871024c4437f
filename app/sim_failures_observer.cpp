// "contained failures" in the summary of every run (`varnok sim`, `play`,
// `replay`, sweeps): exceptions caught at effect and handler boundaries,
// script errors and error-log lines, which release builds do not print.
// `--verbose` prints each as it happens (ContainedFailures::SetEcho).
#include <memory>

#include "app/sim_report.h"
#include "engine/core/contained_failures.h"

namespace Varnok::App {
namespace {

class FailuresObserver final : public SimObserver {
 public:
  void Report(SimReport& report) override {
    report.Add("contained failures", static_cast<long long>(Engine::ContainedFailures::Count()));
  }
};

SimObserverFactory failuresObserver{SimObserverOrder::kFailures, [] { return std::make_unique<FailuresObserver>(); }};

}  // namespace
}  // namespace Varnok::App
