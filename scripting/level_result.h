#pragma once
// What a running level script reports about itself: the global table
// `level_result` its runner keeps up to date (content/scripts/levels/td_level).
// Headless runs read it to print the outcome and to stop once the level ends.
#include <cstdint>
#include <optional>
#include <string>

namespace Varnok::Lua {

struct LevelResult {
  int64_t waves = 0;       // waves started
  int64_t wavesTotal = 0;
  int64_t lives = 0;       // lives left
  double gold = 0;
  int64_t kills = 0;
  int64_t leaked = 0;      // enemies that reached the end of their road
  std::string outcome;     // "running", "won" or "lost"

  bool Ended() const { return outcome == "won" || outcome == "lost"; }
};

// The table as it stands, or nothing when there is no interpreter yet or the
// global is not a table. Missing or mistyped members read as 0 / "".
std::optional<LevelResult> ReadLevelResult();

}  // namespace Varnok::Lua
