/*
 * Serves one directory over HTTP as it was listed at construction. The catalogue and its JSON do
 * not change afterwards, so handlers read them without needing the lock; mutex_ guards the two
 * counts, which handlers on several server threads update. The routes capture this, so the service
 * must outlive the server's use of them.
 */
#include "devserver/content_service.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/core/atomic_file.h"
#include "engine/data/content_catalogue.h"

namespace Varnok::DevServer {

using nlohmann::json;

// Members initialise in declaration order: the catalogue needs root_ already moved in, and the
// JSON needs the catalogue.
ContentService::ContentService(std::string root)
    : root_(std::move(root)),
      catalogue_(std::make_unique<Engine::ContentCatalogue>(Engine::ContentCatalogue::Generate(root_))),
      catalogueJson_(catalogue_->ToJson()) {}

ContentService::~ContentService() = default;

size_t ContentService::EntryCount() const { return catalogue_->Entries().size(); }

void ContentService::AddRoutes(httplib::Server& http, bool inspect) {
  http.Get("/content/catalogue", [this](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard lock(mutex_);
      ++catalogueRequests_;
    }
    res.set_content(catalogueJson_, "application/json");
  });
  http.Get(R"(/content/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string path = req.matches[1];
    // Only what the catalogue names: never a path outside the directory.
    if (!Engine::ContentCatalogue::IsSafePath(path) || !catalogue_->Find(path)) {
      res.status = 404;
      res.set_content("no such content file", "text/plain");
      return;
    }
    std::optional<std::string> bytes = Engine::ReadWholeFileText((std::filesystem::path(root_) / path).string());
    // A file deleted since the start is still in the catalogue, so the read can fail; it is then
    // not counted as a download.
    if (!bytes) {
      res.status = 404;
      res.set_content("content file is gone", "text/plain");
      return;
    }
    {
      // Locked just for the count, after the disk read, so a large file does not hold up other
      // requests.
      std::lock_guard lock(mutex_);
      ++downloads_[path];
    }
    res.set_content(std::move(*bytes), "application/octet-stream");
  });
  if (!inspect) return;
  http.Get("/dev/content", [this](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    json downloads = json::object();
    for (const auto& [path, count] : downloads_) downloads[path] = count;
    json answer = {{"Version", catalogue_->Version()},
                   {"Entries", catalogue_->Entries().size()},
                   {"TotalSize", catalogue_->TotalSize()},
                   {"CatalogueRequests", catalogueRequests_},
                   {"Downloads", std::move(downloads)}};
    res.set_content(answer.dump(), "application/json");
  });
}

}  // namespace Varnok::DevServer
