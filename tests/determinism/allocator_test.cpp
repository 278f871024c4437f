// The same seed gives the same battle, byte for byte, wherever the memory
// allocator puts objects: glibc with its caches off, every block mapped,
// freed memory scribbled over, and other allocators preloaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/address_sanitizer.h"
#include "tests/support/command_run.h"

namespace Varnok::Testing {
namespace {

struct AllocatorSetting {
  std::string name;
  std::string environment;
};

// A preloadable allocator library, when it is installed.
[[maybe_unused]] std::string FindLibrary(const std::string& file) {
  std::error_code ec;
  for (const auto& dir : std::filesystem::directory_iterator("/usr/lib", ec)) {
    std::filesystem::path p = dir.path() / file;
    if (std::filesystem::exists(p, ec)) return p.string();
  }
  return "";
}

std::vector<AllocatorSetting> Settings() {
  std::vector<AllocatorSetting> s = {
      {"glibc, no thread cache", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"},
      {"glibc, every block mapped", "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0"},
      {"glibc, both", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.mmap_threshold=0"},
      {"glibc, freed memory perturbed", "MALLOC_PERTURB_=165"},
  };
#if !VARNOK_ADDRESS_SANITIZER
  // A sanitizer's allocator must come first; preloading another breaks it.
  for (const char* lib : {"libjemalloc.so.2", "libtcmalloc_minimal.so.4"})
    if (std::string path = FindLibrary(lib); !path.empty()) s.push_back({lib, "LD_PRELOAD=" + path});
#endif
  return s;
}

// The summary with every world hash, less the figures of the machine
// (wall clock, memory).
std::string Outcome(const std::string& args, const std::string& environment) {
  CommandRun run = RunVarnok("sim " + args + " --content content --hash-every 1 --json", environment, true);
  EXPECT_EQ(run.code, 0) << environment << "\n" << run.output;
  nlohmann::ordered_json summary = nlohmann::ordered_json::parse(run.output, nullptr, false);
  if (summary.is_discarded()) return "unreadable: " + run.output;
  for (const char* wallClock : {"wall seconds", "speed ratio", "peak memory MB", "after warm-up"}) summary.erase(wallClock);
  return summary.dump(1);
}

TEST(AllocatorIndependence, SameSeedGivesTheSameBattleUnderEveryAllocator) {
  if (!VarnokBuilt()) GTEST_SKIP() << "build the varnok target first";
  for (const char* args : {"scenes/battle --seed 7", "scenes/level_demo --seed 3 --seconds 120"}) {
    SCOPED_TRACE(args);
    const std::string expected = Outcome(args, "");
    ASSERT_NE(expected.find("\"hashes\""), std::string::npos);
    for (const AllocatorSetting& setting : Settings()) EXPECT_EQ(Outcome(args, setting.environment), expected) << setting.name;
  }
}

}  // namespace
}  // namespace Varnok::Testing
