// Sweep throughput: `varnok sweep scenes/level_demo` with 1, 2, 4, ... jobs up
// to the core count, each over enough seeds to keep every job busy. Prints
// battles per second, per core, and the speed-up over one job. Runs the
// built program (build the varnok target first).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

int main() {
  const std::string program = std::string(VARNOK_BINARY_DIR) + "/app/varnok";
  if (!std::filesystem::exists(program)) {
    std::fprintf(stderr, "build the varnok target first (%s)\n", program.c_str());
    return 1;
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> jobs;
  for (int j = 1; j < cores; j *= 2) jobs.push_back(j);
  jobs.push_back(cores);
  std::printf("varnok sweep scenes/level_demo, %d cores\n%6s %8s %10s %12s %16s %9s\n", cores, "jobs", "battles",
              "seconds", "battles/s", "battles/s/core", "speed-up");
  double single = 0;
  for (int j : jobs) {
    const int battles = std::max(12, 4 * j);
    const std::string command = "'" + program + "' sweep scenes/level_demo --content '" + VARNOK_SOURCE_DIR +
                                "/content' --seeds 1.." + std::to_string(battles) + " --jobs " + std::to_string(j) +
                                " --json > /dev/null";
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "the sweep failed: %s\n", command.c_str());
      return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = battles / seconds;
    if (j == 1) single = rate;
    std::printf("%6d %8d %10.2f %12.2f %16.2f %8.2fx\n", j, battles, seconds, rate, rate / j, rate / single);
  }
  return 0;
}
