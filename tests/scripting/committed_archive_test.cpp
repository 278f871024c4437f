// content/LuaRoot.bytes is committed beside content/scripts: the build does
// not rewrite it, so a script change without `make pack-scripts` is caught here.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/atomic_file.h"
#include "scripting/script_archive.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

TEST(CommittedScriptArchive, MatchesContentScripts) {
  auto packed = Engine::ReadWholeFileText((SourceDir() / "content/LuaRoot.bytes").string());
  ASSERT_TRUE(packed) << "content/LuaRoot.bytes is missing: run `make pack-scripts`";
  std::string stale;
  for (const std::string& line : Lua::CompareArchive(*packed, Lua::CollectScripts(SourceDir() / "content/scripts")))
    stale += "\n  " + line;
  EXPECT_TRUE(stale.empty()) << "content/LuaRoot.bytes does not match content/scripts; run `make pack-scripts` and "
                                "commit the archive:"
                             << stale;
}

}  // namespace
}  // namespace Varnok::Testing
