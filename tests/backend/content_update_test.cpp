// The content catalogue end to end: the development server publishes a
// directory, the client checks, sizes and downloads it into its cache and
// the address catalog then serves it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/settings.h"
#include "engine/core/sha256.h"
#include "engine/data/assets.h"
#include "engine/data/catalog.h"
#include "engine/data/content_cache.h"
#include "engine/data/content_updater.h"
#include "tests/backend/backend_fixture.h"

namespace Varnok::Testing {
namespace {

using Engine::Catalog;
using Engine::ContentCache;
using Engine::ContentCatalogue;
using Engine::ContentOperation;
using Engine::ContentUpdater;
namespace fs = std::filesystem;

// Creates the parent directories first, because an ofstream does not. Binary mode keeps the bytes
// on disk equal to `text`, which the size and digest checks rely on. The stream is a temporary, so
// the file is closed when the statement ends.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class ContentUpdateTest : public BackendTest {
 protected:
  // The build's catalogue is generated from the files on disk, so it has to come after both writes
  // to Build().
  ContentUpdateTest() {
    // The build's content: an old LibRuntime, a level both sides share, and its catalogue.
    Write(Build() / "LibRuntime.lua", "-- old module\n");
    Write(Build() / "levels/one.txt", "level one");
    WriteCatalogue(Build());
    // What the server publishes: a new LibRuntime, the same level, a new level.
    Write(Served() / "LibRuntime.lua", std::string(1000, 'r'));
    Write(Served() / "levels/one.txt", "level one");
    Write(Served() / "levels/two.txt", std::string(1000, '2'));
    // With one transfer at a time the first 1000-byte file ends before the second starts, so the
    // progress passes through exactly one half.
    Engine::Settings::Set("content.parallelDownloads", "1");
  }
  // Settings are static and outlive the fixture; without the reset later tests would inherit the
  // values set here.
  ~ContentUpdateTest() override { Engine::Settings::Reset(); }

  fs::path Build() const { return TempDir() / "build"; }
  fs::path Served() const { return TempDir() / "served"; }
  fs::path CacheDir() const { return TempDir() / "cache"; }
  // The argument is evaluated before Write opens the file, so the directory is read in full before
  // its catalogue is created or truncated.
  static void WriteCatalogue(const fs::path& dir) {
    Write(dir / std::string(ContentCatalogue::kFileName), ContentCatalogue::Generate(dir.string()).ToJson());
  }
  void Serve() { StartServer({"--content-root", Served().string()}); }
  // Needs a running server: call Serve() first, and again before building a new URL after a
  // restart.
  std::string Url() { return Server().Origin() + "/content"; }
  // Gives back the operation it was handed, so calls can be chained. A timeout is only recorded as
  // a failure; the operation then comes back unfinished.
  std::shared_ptr<ContentOperation> Wait(std::shared_ptr<ContentOperation> op) {
    EXPECT_TRUE(Pump([&] { return op->IsDone(); }));
    return op;
  }
  // Check, take the catalogue and size it; the keys of the new catalogue.
  std::vector<std::string> TakeUpdate(ContentUpdater& updater) {
    // ASSERT macros need a function that returns void, so this helper uses EXPECT and carries on
    // after a failure. The order matters: the check finds the new catalogue, the update takes it
    // over.
    auto check = Wait(updater.CheckForUpdates());
    EXPECT_TRUE(check->Succeeded()) << check->Error();
    EXPECT_EQ(check->Keys(), std::vector<std::string>{"content"});
    auto update = Wait(updater.UpdateCatalogues());
    EXPECT_TRUE(update->Succeeded()) << update->Error();
    return update->Keys();
  }
  // Addresses have no extension: "levels/two" loads levels/two.txt.
  std::string Text(Catalog& c, const std::string& address) { return c.LoadText(address)->GetText(); }
};

TEST_F(ContentUpdateTest, ACatalogueRoundTripDownloadsWhatDiffersWithProgressAndServesIt) {
  Serve();
  Catalog catalog(Build().string());
  ContentCache cache(CacheDir().string());
  cache.ApplyTo(catalog);
  ContentUpdater updater(catalog, cache, Url());
  std::vector<std::string> keys = TakeUpdate(updater);
  // The update names each path of the new catalogue, the unchanged level included. Leaving out
  // what is already there is the job of the size and download steps.
  EXPECT_EQ(keys, (std::vector<std::string>{"LibRuntime.lua", "levels/one.txt", "levels/two.txt"}));
  // The shared level is not fetched again.
  auto size = updater.GetDownloadSize(keys);
  ASSERT_TRUE(size->Succeeded()) << size->Error();
  // 1000 bytes of LibRuntime.lua plus 1000 of levels/two.txt; the 9 bytes of levels/one.txt do not
  // count.
  EXPECT_EQ(size->Size(), 2000);

  auto download = updater.DownloadDependencies(keys);
  EXPECT_EQ(download->TotalBytes(), 2000);
  std::vector<float> progress;
  // The progress is read before the done test, so the final sample is taken in the call that sees
  // the download finished. Pump's result can be dropped because the check on Succeeded() follows.
  Pump([&] {
    progress.push_back(download->PercentComplete());
    return download->IsDone();
  });
  ASSERT_TRUE(download->Succeeded()) << download->Error();
  EXPECT_EQ(download->DownloadedBytes(), 2000);
  // 1000 of 2000 bytes. One half is exact in a float, so comparing for equality works.
  EXPECT_NE(std::find(progress.begin(), progress.end(), 0.5f), progress.end());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);

  // The catalog serves the new files and publishes the server's digests.
  EXPECT_EQ(Text(catalog, "levels/two"), std::string(1000, '2'));
  EXPECT_EQ(Text(catalog, "levels/one"), "level one");
  EXPECT_EQ(catalog.PublishedDigest("LibRuntime"), Engine::Sha256Hex(std::string(1000, 'r')));
  // The server saw one catalogue fetch per step that needed it and one download per file.
  auto inspect = nlohmann::json::parse(Server().Fetch("/dev/content"));
  // A list of pairs that each begin with a string becomes a JSON object, not an array. The
  // comparison is exact, so a download of levels/one.txt would show up as an extra member.
  EXPECT_EQ(inspect["Downloads"], nlohmann::json({{"LibRuntime.lua", 1}, {"levels/two.txt", 1}}));
  EXPECT_EQ(inspect["CatalogueRequests"], 1);

  // Up to date now, also for the next run.
  auto again = Wait(updater.CheckForUpdates());
  EXPECT_TRUE(again->Keys().empty());
  // A new catalog and cache over the same directories play the next run: the new module can only
  // come from what was written to disk.
  Catalog restarted(Build().string());
  ContentCache(CacheDir().string()).ApplyTo(restarted);
  EXPECT_EQ(Text(restarted, "LibRuntime"), std::string(1000, 'r'));
  EXPECT_EQ(restarted.GetContentCatalogue()->Version(), updater.Remote()->Version());
}

TEST_F(ContentUpdateTest, ATamperedEntryIsRefusedAndReplacesNothing) {
  {
    // The first release is applied in its own scope, so its catalog, cache and updater are gone
    // before the second one begins.
    Serve();
    Catalog catalog(Build().string());
    ContentCache cache(CacheDir().string());
    ContentUpdater updater(catalog, cache, Url());
    auto keys = TakeUpdate(updater);
    ASSERT_TRUE(Wait(updater.DownloadDependencies(keys))->Succeeded());
  }
  const std::string applied = *Engine::ReadWholeFileText((CacheDir() / "ContentCatalogue.json").string());

  // A newer release whose module is changed on the server after it published its catalogue.
  Write(Served() / "LibRuntime.lua", std::string(1000, 's'));
  // This file stays intact on the server. It shows further down that one bad file also keeps the
  // good ones of the same update from being applied.
  Write(Served() / "levels/two.txt", std::string(1000, '3'));
  Serve();
  Catalog catalog(Build().string());
  ContentCache cache(CacheDir().string());
  cache.ApplyTo(catalog);
  ContentUpdater updater(catalog, cache, Url());
  auto keys = TakeUpdate(updater);
  // The first text has the right length and fails on its digest; the second is longer than the
  // 1000 bytes listed.
  const std::pair<std::string, const char*> tampered[] = {
      {std::string(1000, 'x'), "content file 'LibRuntime.lua' does not match the catalogue (got 1000 bytes"},
      {std::string(5000, 'x'), "content file 'LibRuntime.lua' does not match the catalogue (longer than its 1000 bytes)"},
  };
  for (const auto& [bytes, error] : tampered) {
    Write(Served() / "LibRuntime.lua", bytes);
    // Both rounds use the same updater and keys, so a refused download must leave the updater able
    // to try again.
    auto download = Wait(updater.DownloadDependencies(keys));
    ASSERT_FALSE(download->Succeeded());
    EXPECT_NE(download->Error().find(error), std::string::npos) << download->Error();
    EXPECT_NE(download->Error().find("nothing was replaced"), std::string::npos);
  }

  // The applied content is what it was, byte for byte, and still served.
  EXPECT_EQ(*Engine::ReadWholeFileText((CacheDir() / "ContentCatalogue.json").string()), applied);
  EXPECT_EQ(Text(catalog, "LibRuntime"), std::string(1000, 'r'));
  EXPECT_EQ(Text(catalog, "levels/two"), std::string(1000, '2'));
  Catalog restarted(Build().string());
  ContentCache(CacheDir().string()).ApplyTo(restarted);
  EXPECT_EQ(Text(restarted, "LibRuntime"), std::string(1000, 'r'));
}

TEST_F(ContentUpdateTest, NothingToFetchAppliesTheCatalogueAtOnce) {
  fs::remove_all(Served());
  // The copy also brings the build's catalogue along, which is removed again below.
  fs::copy(Build(), Served(), fs::copy_options::recursive);
  Write(Served() / "LibRuntime.lua", "-- old module\n-- with a comment\n");
  fs::remove(Served() / std::string(ContentCatalogue::kFileName));
  Serve();
  // This build already has the served files (its own module is the same).
  Write(Build() / "LibRuntime.lua", "-- old module\n-- with a comment\n");
  // The catalogue in Build() was generated before its module was rewritten, so the two disagree
  // here, and TakeUpdate still has an update to find.
  Catalog catalog(Build().string());
  ContentCache cache(CacheDir().string());
  ContentUpdater updater(catalog, cache, Url());
  auto keys = TakeUpdate(updater);
  auto size = updater.GetDownloadSize(keys);
  EXPECT_EQ(size->Size(), 0);
  // No download was started: finding a size of 0 is enough to apply the remote catalogue, and
  // nothing stays pending.
  EXPECT_EQ(updater.Pending(), nullptr);
  EXPECT_EQ(catalog.GetContentCatalogue()->Version(), updater.Remote()->Version());
  // No overlay entry, so the files are still served from the build.
  EXPECT_EQ(catalog.OverlayCount(), 0u);
}

TEST_F(ContentUpdateTest, AServerWithoutACatalogueFailsTheCheck) {
  Serve();
  Catalog catalog(Build().string());
  ContentCache cache(CacheDir().string());
  // The server is up but has nothing under this path, so the check fails on the HTTP status and
  // not on the connection.
  ContentUpdater updater(catalog, cache, Server().Origin() + "/nothing");
  auto check = Wait(updater.CheckForUpdates());
  EXPECT_FALSE(check->Succeeded());
  EXPECT_NE(check->Error().find("/nothing/catalogue: HTTP 404"), std::string::npos) << check->Error();
  // An unknown key is reported through the operation's error, not thrown, and is available without
  // pumping frames.
  auto size = updater.GetDownloadSize({"no/such/key"});
  EXPECT_NE(size->Error().find("no key 'no/such/key'"), std::string::npos) << size->Error();
}

TEST(ContentCatalogueTest, BadDocumentsAreRefusedWithWhatIsWrong) {
  // Has the form of a digest, so each case fails only for the reason it is about.
  const std::string sha(64, 'a');
  auto doc = [&](const std::string& entries) {
    // The version "x" is wrong in each document built here, yet only the last case reports it: the
    // entries are checked first.
    return R"({"format": 1, "version": "x", "entries": )" + entries + "}";
  };
  const std::pair<std::string, const char*> cases[] = {
      {"{\"format\": 1,", "malformed JSON"},
      {"[]", "a content catalogue is a JSON object"},
      {R"({"format": 2, "entries": []})", "\"format\" must be 1"},
      {doc(R"([{"path": "../etc/passwd", "size": 1, "sha256": ")" + sha + R"("}])"), "entries[0]: unsafe path '../etc/passwd'"},
      {doc(R"([{"path": "/abs", "size": 1, "sha256": ")" + sha + R"("}])"), "unsafe path '/abs'"},
      {doc(R"([{"path": "a/.hidden", "size": 1, "sha256": ")" + sha + R"("}])"), "unsafe path 'a/.hidden'"},
      {doc(R"([{"path": "a", "size": -1, "sha256": ")" + sha + R"("}])"), "\"size\" must be a whole number"},
      {doc(R"([{"path": "a", "size": 1, "sha256": "ABC"}])"), "\"sha256\" must be 64 lowercase"},
      {doc(R"([{"path": "a", "size": 1, "sha256": ")" + sha + R"("}, {"path": "a", "size": 1, "sha256": ")" + sha +
           R"("}])"),
       "entries[1]: 'a' is listed twice"},
      {doc(R"([{"path": "a", "size": 1, "sha256": ")" + sha + R"(", "url": "http://elsewhere"}])"),
       "entries[0]: unknown member 'url'"},
      {doc(R"([{"path": "a", "size": 1, "sha256": ")" + sha + R"("}])"), "\"version\" does not match the entries"},
  };
  for (const auto& [text, error] : cases) {
    try {
      ContentCatalogue::Parse(text, "remote");
      ADD_FAILURE() << text << " was accepted";
    } catch (const Engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << e.what();
      // rfind with position 0 matches only at the start, so the message must open with the source
      // name given to Parse.
      EXPECT_EQ(std::string(e.what()).rfind("remote: ", 0), 0u) << e.what();
    }
  }
}

TEST_F(ContentUpdateTest, TheCacheDirectorySettingIsOneDirectoryName) {
  EXPECT_EQ(ContentCache::DirectoryFromSettings(), (TempDir() / "data" / "ContentCache").string());
  // Values are JSON text, hence the inner quotes. Refused are the empty name, the two dot names,
  // an absolute path and names with a separator.
  for (const char* bad : {"\"\"", "\".\"", "\"..\"", "\"/etc\"", "\"a/b\"", "\"../x\""}) {
    Engine::Settings::Set("content.cacheDirectory", bad);
    EXPECT_THROW(ContentCache::DirectoryFromSettings(), Engine::ContentError) << bad;
  }
  Engine::Settings::Set("content.cacheDirectory", "\"Downloads\"");
  EXPECT_EQ(ContentCache::DirectoryFromSettings(), (TempDir() / "data" / "Downloads").string());
}

}  // namespace
}  // namespace Varnok::Testing
