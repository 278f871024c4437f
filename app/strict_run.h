#pragma once
// --strict for `varnok sim` and `varnok play`: the run fails (exit 1) on any
// contained failure (an exception caught at an effect or handler boundary, a
// script error, an error-log line), or when a scripted level (a scene with
// a Level record or a MapData) never published its result.
#include <string>
#include <vector>

namespace Varnok::App {

class StrictRun {
 public:
  // After the run, while its scene is still loaded.
  void Inspect();
  // Why the run fails; empty when it passes.
  const std::vector<std::string>& Problems() const { return problems_; }
  int Verdict(const std::string& command) const { return ReportStrictProblems(command, problems_); }

  // Writes the problems to standard error ("varnok sim --strict: ...") and
  // returns the exit code: 0 when there are none, else 1.
  static int ReportStrictProblems(const std::string& command, const std::vector<std::string>& problems);

 private:
  std::vector<std::string> problems_;
};

}  // namespace Varnok::App
