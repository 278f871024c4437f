#pragma once
// Runs the built `varnok` program, as a user would, for command tests.
#include <string>

namespace Varnok::Testing {

struct CommandRun {
  int code;
  std::string output;  // stdout, and stderr unless kept apart
};

// `args` is appended to the program's path as shell text; `environment` is
// put before it ("GLIBC_TUNABLES=... "). stderr joins stdout unless
// separateErrors (then it goes to the test's own stderr).
CommandRun RunVarnok(const std::string& args, const std::string& environment = "", bool separateErrors = false);
// Whether the program has been built (tests skip without it).
bool VarnokBuilt();

}  // namespace Varnok::Testing
