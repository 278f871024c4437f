#pragma once
// Runs commands as child processes of this program, at most `jobs` at a
// time, and hands each one's standard output and exit status back as it ends.
#include <functional>
#include <string>
#include <vector>

namespace Varnok::App {

struct ChildResult {
  size_t index = 0;  // into the list of commands
  int exitCode = -1;  // -1: it did not exit normally (a signal)
  std::string output;  // standard output
};

// Each command is this program's own arguments (the program is /proc/self/exe).
// `done` is called on this thread, in the order the children end.
void RunChildren(const std::vector<std::vector<std::string>>& commands, int jobs,
                 const std::function<void(const ChildResult&)>& done);

}  // namespace Varnok::App
