#pragma once
// ContentCache: downloaded content in a directory of its own under the
// persistent data directory. Files are kept by digest
// ("files/<sha256>/<name>"), so a download never overwrites a file the
// applied content still uses; "ContentCatalogue.json" names the applied
// content and is replaced atomically once every file of a new catalogue is
// present. Files no catalogue names are deleted after each commit.
#include <memory>
#include <string>

#include "engine/data/content_catalogue.h"

namespace Varnok::Engine {

class Catalog;

class ContentCache {
 public:
  // The persistent data directory joined with the setting
  // "content.cacheDirectory" (default "ContentCache"), which must be one
  // path component: never empty, "." or "..", absolute or with a "/".
  // Throws ContentError naming the setting otherwise.
  static std::string DirectoryFromSettings();

  explicit ContentCache(std::string directory);
  const std::string& Directory() const { return dir_; }

  // The catalogue of the downloaded content; null when nothing was
  // downloaded, or (with a warning) when the file is damaged.
  std::shared_ptr<const ContentCatalogue> Applied() const;
  std::string FilePath(const ContentCatalogue::Entry& entry) const;
  // The cached file exists and its size and digest match the entry.
  bool Holds(const ContentCatalogue::Entry& entry) const;
  // Writes a downloaded file (already checked against its entry).
  bool Store(const ContentCatalogue::Entry& entry, std::string_view bytes, std::string* error);
  // Makes `catalogue` the applied one, then deletes the files it does not name.
  bool Commit(const ContentCatalogue& catalogue, std::string* error);
  // The catalog serves the applied content: cached files over the directory's
  // and the applied catalogue's digests. Without downloads, the directory's own.
  void ApplyTo(Catalog& catalog) const;
  // Deletes the whole cache directory (when it exists).
  void Clear();

 private:
  std::string dir_;
};

}  // namespace Varnok::Engine
