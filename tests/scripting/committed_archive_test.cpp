// content/LuaRoot.bytes is committed beside content/scripts: the build does
// not rewrite it, so a script change without `make pack-scripts` is caught here.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/atomic_file.h"
#include "scripting/script_archive.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

struct MapSink : Lua::ArchiveSink {
  std::map<std::string, std::string> files;
  void Add(std::string&& path, std::string&& content) override { files[std::move(path)] = std::move(content); }
};

TEST(CommittedScriptArchive, MatchesContentScripts) {
  auto packed = Engine::ReadWholeFileText((SourceDir() / "content/LuaRoot.bytes").string());
  ASSERT_TRUE(packed) << "content/LuaRoot.bytes is missing: run `make pack-scripts`";
  MapSink committed;
  Lua::ParseArchiveJson(Lua::GunzipAll(*packed), committed);
  std::map<std::string, std::string> scripts;
  for (Lua::LuaScriptFile& f : Lua::CollectScripts(SourceDir() / "content/scripts"))
    scripts[std::move(f.Path)] = std::move(f.Content);

  std::string stale;
  for (const auto& [path, content] : scripts) {
    auto it = committed.files.find(path);
    if (it == committed.files.end()) stale += "\n  not in the archive: " + path;
    else if (it->second != content) stale += "\n  changed since packing: " + path;
  }
  for (const auto& [path, content] : committed.files)
    if (!scripts.count(path)) stale += "\n  no longer in content/scripts: " + path;
  EXPECT_TRUE(stale.empty()) << "content/LuaRoot.bytes does not match content/scripts; run `make pack-scripts` and "
                                "commit the archive:"
                             << stale;
}

}  // namespace
}  // namespace Varnok::Testing
