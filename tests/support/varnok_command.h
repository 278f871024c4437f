#pragma once
// Runs the built `varnok` program as a user would, for tests of the command.
#include <string>

namespace Varnok::Testing {

struct CommandRun {
  int code;
  std::string output;  // stdout, and stderr unless kept apart
};

// The built program's path; empty when it has not been built.
std::string VarnokProgram();
// `varnok ARGS` through the shell; `environment` is prefixed to the command
// ("GLIBC_TUNABLES=... "). stderr joins stdout unless separateErrors.
CommandRun RunVarnok(const std::string& args, const std::string& environment = "", bool separateErrors = false);

}  // namespace Varnok::Testing
