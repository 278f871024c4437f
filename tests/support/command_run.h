#pragma once
// Runs the built `varnok` program, as a user would, for command tests.
#include <string>

namespace Varnok::Testing {

struct CommandRun {
  int code;
  std::string output;  // stdout and stderr
};

// `args` is appended to the program's path as shell text.
CommandRun RunVarnok(const std::string& args);
// Whether the program has been built (tests skip without it).
bool VarnokBuilt();

}  // namespace Varnok::Testing
