/*
 * Builds a shell command for the program, reads its output to the end and then collects its exit
 * code.
 */
#include "tests/support/command_run.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace Varnok::Testing {

namespace fs = std::filesystem;

namespace {
fs::path Program() { return fs::path(VARNOK_BINARY_DIR) / "app" / "varnok"; }
}  // namespace

bool VarnokBuilt() { return fs::exists(Program()); }

CommandRun RunVarnok(const std::string& args, const std::string& environment, bool separateErrors) {
  // The path is quoted against spaces; args stay unquoted so the shell splits them.
  std::string command = environment + " '" + Program().string() + "' " + args + (separateErrors ? "" : " 2>&1");
  CommandRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  int status = pclose(pipe);
  // -1 also stands for a shell ended by a signal.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace Varnok::Testing
