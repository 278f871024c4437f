#pragma once
// Failures the runtime contains and goes on after: an exception caught at an
// effect, handler or callback boundary (the event logger's LogException), a
// script error, a line of the engine's error log. Release builds stay silent
// about them; run summaries report how many there were, so a broken script
// or effect cannot hide in a run that "worked".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varnok::Engine {

class ContainedFailures {
 public:
  // Texts kept, the first ones of the run.
  static constexpr size_t kKept = 100;

  // Counts one failure. `logged`: it was written to the engine's error log
  // (and so is already on the console).
  static void Record(std::string_view text, bool logged);
  // Failures since the current engine was made (each Engine starts a run).
  static uint64_t Count();
  static const std::vector<std::string>& Texts();
  static void Reset();
  // Writes each failure that is not an error-log line to standard error as
  // it happens ("contained failure: ..."): --verbose runs. Development
  // builds show them as debug lines instead ("LogException ...").
  static void SetEcho(bool on);
};

}  // namespace Varnok::Engine
