// varnok content ACTION: the content catalogue and the downloaded content.
//   catalogue  write the catalogue of a content directory (the build does)
//   check      compare the content server's catalogue with what is served here
//   update     download what differs, with progress, and apply it
//   clear      delete the downloaded content
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>

#include "app/command.h"
#include "app/runtime.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/data/catalog.h"
#include "engine/data/content_cache.h"
#include "engine/data/content_catalogue.h"
#include "engine/data/content_updater.h"
#include "engine/engine.h"
#include "engine/net/http_transport.h"

namespace Varnok::App {
namespace {

namespace fs = std::filesystem;
using Engine::ContentOperation;

// Units are powers of 1024: 1023 gives "1023 B", 1536 gives "1.50 KB" and 1048576 gives "1.00 MB".
std::string FormatBytes(int64_t n) {
  if (n >= 1048576) return fmt::format("{:.2f} MB", static_cast<double>(n) / 1048576.0);
  if (n >= 1024) return fmt::format("{:.2f} KB", static_cast<double>(n) / 1024.0);
  return fmt::format("{} B", n);
}

// Frames until the operation ends; progress lines for downloads.
void Wait(Engine::Engine& engine, ContentOperation& op, bool showProgress) {
  // -1 / 10 truncates to 0, so readings below 10 percent print nothing and the first line comes at
  // 10 or more.
  int lastShown = -1;
  while (!op.IsDone()) {
    // Each frame advances by a fixed 1/60, however long the wait for the network below takes.
    engine.Tick(1.0 / 60.0);
    if (auto* t = Engine::HttpTransport::TryInstance()) t->WaitForActivity(20);
    int percent = static_cast<int>(op.PercentComplete() * 100.0f);
    // Compares tens, not percents: after a line at 31, a reading of 38 is silent and 40 prints.
    // The end itself gets no line, since the caller reports the result.
    if (showProgress && percent / 10 != lastShown / 10 && !op.IsDone()) {
      std::printf("  %3d%%  %s / %s\n", percent, FormatBytes(op.DownloadedBytes()).c_str(),
                  FormatBytes(op.TotalBytes()).c_str());
      std::fflush(stdout);
      lastShown = percent;
    }
  }
  // A failed operation leaves as an exception, so code after a Wait can read the operation's
  // results without testing for success.
  if (!op.Succeeded()) throw std::runtime_error(op.Error());
}

// Runs before any type is registered or engine created, because RunContent returns here first. An
// empty --output means the default file name inside the content directory.
int WriteCatalogue(const Args& args) {
  std::string dir = args.Get("--content", "content");
  std::string output = args.Get("--output");
  if (output.empty()) output = (fs::path(dir) / std::string(Engine::ContentCatalogue::kFileName)).string();
  Engine::ContentCatalogue catalogue = Engine::ContentCatalogue::Generate(dir);
  std::string error;
  if (!Engine::WriteFileAtomically(output, catalogue.ToJson(), &error)) throw std::runtime_error(error);
  std::printf("catalogue of %s: %zu files, %s, version %s -> %s\n", dir.c_str(), catalogue.Entries().size(),
              FormatBytes(catalogue.TotalSize()).c_str(), catalogue.Version().substr(0, 12).c_str(), output.c_str());
  return 0;
}

// The actions check and update share one path: compare, take over the catalogues, ask for the
// size. After that check only reports, while update downloads.
int RunContent(const Args& args) {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  std::string action = args.Get("ACTION");
  if (action == "catalogue") return WriteCatalogue(args);
  // A misspelt action is refused before the engine and the cache exist.
  if (action != "check" && action != "update" && action != "clear")
    throw UsageError{"ACTION is catalogue, check, update or clear, not '" + action + "'"};

  RegisterAllTypes();
  Engine::Engine engine;
  std::string dir = args.Get("--content", "content");
  Engine::ContentCache cache(Engine::ContentCache::DirectoryFromSettings());
  // Ends before the content is opened or a server URL is looked up, so clearing needs neither.
  if (action == "clear") {
    cache.Clear();
    std::printf("downloaded content deleted (%s)\n", cache.Directory().c_str());
    return 0;
  }
  auto catalog = OpenClientContent(dir);
  std::string url = args.Get("--url");
  // An explicit --url wins over the settings.
  if (url.empty()) url = Engine::ContentUpdater::UrlFromSettings();
  Engine::ContentUpdater updater(*catalog, cache, url);
  std::printf("content server %s\n", updater.Url().c_str());

  auto check = updater.CheckForUpdates();
  Wait(engine, *check, false);
  // No differing keys means nothing to update; both actions stop here with exit code 0.
  if (check->Keys().empty()) {
    std::printf("up to date (version %s)\n", updater.Remote()->Version().substr(0, 12).c_str());
    return 0;
  }
  // This step runs for check too, because the size is asked for the keys it returns.
  auto take = updater.UpdateCatalogues();
  Wait(engine, *take, false);
  auto size = updater.GetDownloadSize(take->Keys());
  Wait(engine, *size, false);
  if (action == "check") {
    std::printf("update available: version %s, %zu files, %s to download\n",
                updater.Remote()->Version().substr(0, 12).c_str(), take->Keys().size(),
                FormatBytes(size->Size()).c_str());
    return 0;
  }
  // Differing catalogues can still need no bytes; then the download is skipped and the summary
  // reports 0 B.
  if (size->Size() > 0) {
    std::printf("downloading %s\n", FormatBytes(size->Size()).c_str());
    auto download = updater.DownloadDependencies(take->Keys());
    Wait(engine, *download, true);
  }
  std::printf("content updated to version %s (%s downloaded)\n", updater.Remote()->Version().substr(0, 12).c_str(),
              FormatBytes(size->Size()).c_str());
  return 0;
}

// Constructing this object registers the command. Only catalogue reads --output, and only check
// and update read --url.
Command content{{"content",
                 "The content catalogue: write one (catalogue), compare with the content server (check), "
                 "download and apply what differs (update), delete downloaded content (clear)",
                 {Positional("ACTION", "catalogue, check, update or clear"),
                  Option("--content", "content directory", "content"),
                  Option("--url", "content server (default: setting content.url, else the backend's origin + /content)"),
                  Option("--output", "catalogue: file to write (default: CONTENT/ContentCatalogue.json)", "", "-o")},
                 RunContent}};

}  // namespace
}  // namespace Varnok::App
