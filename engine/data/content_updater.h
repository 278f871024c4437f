#pragma once
// ContentUpdater: brings the content cache up to date with the content
// server, in the steps the login flow takes: check whether the server's
// catalogue differs from the one the catalog serves, take the new catalogue
// (its keys are its file paths), ask how many bytes of some keys still have
// to be fetched, and fetch them with progress. Transfers run on the engine's
// HTTP transport; the updater advances its operations once a frame. A file
// is kept only when its size and SHA-256 match the catalogue, and the new
// catalogue is applied (and the catalog serves it) only once every one of
// its files is present: a failed or refused download replaces nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/content_catalogue.h"
#include "engine/engine.h"

namespace Varnok::Engine {

class Catalog;
class ContentCache;
class HttpRequest;

class ContentOperation {
 public:
  bool IsDone() const { return done_; }
  bool Succeeded() const { return done_ && error_.empty(); }
  // Why it failed (empty while running and on success).
  const std::string& Error() const { return error_; }
  // A download's bytes so far (a running transfer counts as far as it got)
  // and in all; 0 for the other operations.
  int64_t DownloadedBytes() const;
  int64_t TotalBytes() const { return totalBytes_; }
  // DownloadedBytes / TotalBytes; 1 once done, and for nothing to fetch.
  float PercentComplete() const;
  // CheckForUpdates: the catalogues that need an update ({"content"} or
  // none); UpdateCatalogues: the keys of the new catalogue.
  const std::vector<std::string>& Keys() const { return keys_; }
  // GetDownloadSize: the bytes still to fetch.
  int64_t Size() const { return size_; }

 private:
  friend class ContentUpdater;
  struct Transfer {
    ContentCatalogue::Entry entry;
    std::shared_ptr<HttpRequest> request;
  };
  void Finish(std::string error = {});

  bool done_ = false;
  std::string error_;
  std::vector<std::string> keys_;
  int64_t size_ = 0;
  int64_t totalBytes_ = 0;
  int64_t finishedBytes_ = 0;
  // What the operation waits for.
  bool downloading_ = false;  // else a catalogue fetch
  std::shared_ptr<HttpRequest> catalogueRequest_;
  bool takeCatalogue_ = false;  // UpdateCatalogues: take it once fetched
  std::vector<ContentCatalogue::Entry> queue_;
  std::vector<Transfer> running_;
};

class ContentUpdater final : public EngineSystem {
 public:
  // Setting "content.url", else the origin of "backend.rpcUrl" with "/content".
  static std::string UrlFromSettings();

  // The catalog and the cache must outlive the updater. `url` serves
  // "<url>/catalogue" and "<url>/files/<path>".
  ContentUpdater(Catalog& catalog, ContentCache& cache, std::string url);
  ~ContentUpdater() override;
  ContentUpdater(const ContentUpdater&) = delete;
  ContentUpdater& operator=(const ContentUpdater&) = delete;

  std::shared_ptr<ContentOperation> CheckForUpdates();
  std::shared_ptr<ContentOperation> UpdateCatalogues();
  std::shared_ptr<ContentOperation> GetDownloadSize(const std::vector<std::string>& keys);
  std::shared_ptr<ContentOperation> DownloadDependencies(const std::vector<std::string>& keys);

  // The server's catalogue as last fetched, and the one taken but not yet
  // applied (null when none).
  const ContentCatalogue* Remote() const { return remote_.get(); }
  const ContentCatalogue* Pending() const { return pending_.get(); }
  const std::string& Url() const { return url_; }

  // Advances every operation; the engine calls it once a frame.
  void Poll();
  void Present() override { Poll(); }

 private:
  void StartCatalogueFetch(ContentOperation& op);
  void AdvanceCatalogue(ContentOperation& op);
  void AdvanceDownload(ContentOperation& op);
  // The entries of `keys` in the catalogue the keys belong to; fills `error`.
  std::vector<ContentCatalogue::Entry> EntriesOf(const std::vector<std::string>& keys, std::string& error) const;
  bool IsAvailable(const ContentCatalogue::Entry& entry);
  // Applies the pending catalogue once all of its files are present.
  bool CommitIfComplete(std::string& error);

  Catalog& catalog_;
  ContentCache& cache_;
  std::string url_;
  int parallel_ = 4;
  std::shared_ptr<const ContentCatalogue> remote_;
  std::shared_ptr<const ContentCatalogue> pending_;
  std::map<std::string, bool> available_;  // "path sha256" -> present locally
  std::vector<std::shared_ptr<ContentOperation>> active_;
  bool registered_ = false;
};

}  // namespace Varnok::Engine
