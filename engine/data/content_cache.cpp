/*
 * Keeps downloaded files on disk under their digests and puts them over a Catalog's directory. An
 * update calls Store for the files first and Commit last, because Commit makes the new catalogue
 * the applied one and deletes what it does not name. ApplyTo then reads that catalogue back from
 * disk and hands the catalog both the overlay and the digests. The object itself holds only the
 * directory path.
 */
#include "engine/data/content_cache.h"

#include <fmt/format.h>

#include <filesystem>
#include <set>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/sha256.h"
#include "engine/data/catalog.h"

namespace Varnok::Engine {

namespace fs = std::filesystem;

std::string ContentCache::DirectoryFromSettings() {
  std::string name = Settings::GetString("content.cacheDirectory", "ContentCache");
  // Clear() deletes it recursively: it must be a directory of its own.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    throw ContentError("setting content.cacheDirectory: expected one directory name (not empty, '.', '..', "
                       "absolute or a path)");
  return (fs::path(Application::PersistentDataPath()) / name).string();
}

ContentCache::ContentCache(std::string directory) : dir_(std::move(directory)) {
  // An empty path would make "files" and the catalogue relative to the working directory.
  if (dir_.empty()) throw ContentError("the content cache needs a directory");
}

// Read from disk on each call, so a Commit shows up at once.
std::shared_ptr<const ContentCatalogue> ContentCache::Applied() const {
  std::string file = (fs::path(dir_) / std::string(ContentCatalogue::kFileName)).string();
  std::optional<std::string> text = ReadWholeFileText(file);
  if (!text) return nullptr;
  try {
    return std::make_shared<const ContentCatalogue>(ContentCatalogue::Parse(*text, file));
  } catch (const ContentError& e) {
    Log::Warning(std::string("downloaded content is ignored: ") + e.what());
    return nullptr;
  }
}

// The original file name is kept below the digest, since the catalog names text and data assets
// after their file. Entries with the same bytes and name share one file.
std::string ContentCache::FilePath(const ContentCatalogue::Entry& entry) const {
  return (fs::path(dir_) / "files" / entry.sha256 / fs::path(entry.path).filename()).string();
}

bool ContentCache::Holds(const ContentCatalogue::Entry& entry) const {
  std::string file = FilePath(entry);
  std::error_code ec;
  // The cheap size test spares hashing a file that was cut short.
  if (!fs::is_regular_file(file, ec) || static_cast<int64_t>(fs::file_size(file, ec)) != entry.size || ec) return false;
  // A file that cannot be read gives no digest, which compares unequal.
  return Sha256HexOfFile(file) == entry.sha256;
}

bool ContentCache::Store(const ContentCatalogue::Entry& entry, std::string_view bytes, std::string* error) {
  return WriteFileAtomically(FilePath(entry), bytes, error);
}

bool ContentCache::Commit(const ContentCatalogue& catalogue, std::string* error) {
  std::string file = (fs::path(dir_) / std::string(ContentCatalogue::kFileName)).string();
  // On failure the old catalogue and its files stay untouched.
  if (!WriteFileAtomically(file, catalogue.ToJson(), error)) return false;
  // Whatever the new catalogue does not name is left over from older content.
  std::set<std::string> keep;
  for (const auto& e : catalogue.Entries()) keep.insert(e.sha256);
  std::error_code ec;
  fs::path files = fs::path(dir_) / "files";
  // Collected first and deleted afterwards, so the directory does not change under the iterator.
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(files, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (!keep.count(it->path().filename().string())) stale.push_back(it->path());
  // Errors are ignored because the new catalogue is already in force; the next Commit tries the
  // leftovers again.
  for (const fs::path& p : stale) fs::remove_all(p, ec);
  return true;
}

void ContentCache::ApplyTo(Catalog& catalog) const {
  std::shared_ptr<const ContentCatalogue> applied = Applied();
  std::vector<Catalog::OverlayFile> overlay;
  if (applied) {
    std::error_code ec;
    // An entry without a cached file is left out, so the directory's file, if there is one, keeps
    // serving that address.
    for (const auto& e : applied->Entries())
      if (fs::is_regular_file(FilePath(e), ec)) overlay.push_back({e.path, FilePath(e)});
  }
  catalog.SetOverlay(std::move(overlay));
  catalog.SetContentCatalogue(applied);
}

void ContentCache::Clear() {
  std::error_code ec;
  // A directory that does not exist is not an error for remove_all.
  fs::remove_all(dir_, ec);
  if (ec) Log::Warning(fmt::format("cannot delete the content cache {}: {}", dir_, ec.message()));
}

}  // namespace Varnok::Engine
