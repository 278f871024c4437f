/*
 * Finds the built program and runs it through the shell with popen, gathering what it prints and
 * its exit code for the calling test.
 */
#include "tests/support/varnok_command.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace Varnok::Testing {

std::string VarnokProgram() {
  std::filesystem::path p = std::filesystem::path(VARNOK_BINARY_DIR) / "app" / "varnok";
  return std::filesystem::exists(p) ? p.string() : std::string();
}

CommandRun RunVarnok(const std::string& args, const std::string& environment, bool separateErrors) {
  std::string command = environment + " '" + VarnokProgram() + "' " + args + (separateErrors ? "" : " 2>&1");
  CommandRun run{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  // pclose gives a wait status, not an exit code; -1 stands for an abnormal end as well as a
  // failed popen.
  int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace Varnok::Testing
