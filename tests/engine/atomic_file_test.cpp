#include "engine/core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public TestWorld {};

// The id of a process that has ended.
pid_t EndedProcess() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(AtomicFileTest, LeftoversOfInterruptedWritesAreRemovedAndLiveOnesKept) {
  const fs::path dir = TempDir() / "data";
  fs::create_directories(dir / "ContentCache");
  const std::string dead = std::to_string(EndedProcess());
  const std::string live = std::to_string(::getppid());  // the test runner's parent
  const std::string self = std::to_string(::getpid());   // a stopped run that had this id
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"PendingRequests.tmp." + dead + ".4711", true},
      {"ContentCache/LuaRoot.bytes.tmp." + dead + ".9", true},
      {"LoginCache.tmp." + self + ".12", true},
      {"GAMESAVE.bin2.tmp." + live + ".3", false},  // a write under way in another process
      {"PendingRequests", false},
      {"notes.tmp", false},
      {"report.tmp.x.1", false},
      {"backup.tmp." + dead + ".", false},
  };
  for (const Case& c : cases) std::ofstream(dir / c.name) << "x";
  EXPECT_EQ(Engine::RemoveLeftoverTemporaryFiles(dir.string()), 3u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;

  // A write leaves nothing behind, and its temporary name is one the sweep knows.
  ASSERT_TRUE(Engine::WriteFileAtomically((dir / "PendingRequests").string(), std::string_view("new")));
  EXPECT_EQ(Engine::ReadWholeFileText((dir / "PendingRequests").string()), "new");
  EXPECT_EQ(Engine::RemoveLeftoverTemporaryFiles(dir.string()), 0u);
  EXPECT_EQ(Engine::RemoveLeftoverTemporaryFiles((TempDir() / "none").string()), 0u);
}

}  // namespace
}  // namespace Varnok::Testing
