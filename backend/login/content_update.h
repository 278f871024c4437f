#pragma once
// ContentUpdate: where the sign-in brings its downloadable content from, in
// the asset system's steps: which catalogues need an update, update them
// (giving the keys of their resources), the size still to download for some
// keys, and the download itself. Each step is a ContentStep that its source
// fills in as it goes; the login screen polls it once a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Varnok3 {

struct ContentStep {
  bool done = false;
  std::string error;               // why it failed; empty while running and on success
  std::vector<std::string> keys;   // catalogues to update, or the keys of the updated ones
  int64_t size = 0;                // the download size asked for
  int64_t downloaded = 0;          // a download's bytes so far
  int64_t total = 0;               // and in all
  bool Succeeded() const { return done && error.empty(); }
  // downloaded / total; 1 when there is nothing to fetch.
  float Fraction() const { return total > 0 ? static_cast<float>(downloaded) / static_cast<float>(total) : 1.0f; }
};

class ContentUpdate {
 public:
  virtual ~ContentUpdate() = default;
  virtual std::shared_ptr<ContentStep> CheckForCatalogUpdates() = 0;
  virtual std::shared_ptr<ContentStep> UpdateCatalogs(const std::vector<std::string>& catalogs) = 0;
  virtual std::shared_ptr<ContentStep> GetDownloadSize(const std::vector<std::string>& keys) = 0;
  virtual std::shared_ptr<ContentStep> DownloadDependencies(const std::vector<std::string>& keys) = 0;
  // Once a frame while a step runs.
  virtual void Poll() {}
  // Deletes the downloaded-content cache, so that the build's own content is used.
  virtual void ClearDownloadedContent() = 0;
};

// The engine's asset system.
std::shared_ptr<ContentUpdate> MakeEngineContentUpdate();

}  // namespace Varnok3
