// The sign-in's content updates on the engine's content updater and cache
// (engine/data): the content server's catalogue against the one the catalog
// serves, downloads checked against their digests into the cache.
#include <memory>

#include "backend/login/content_update.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/data/catalog.h"
#include "engine/data/content_cache.h"
#include "engine/data/content_updater.h"

namespace Varnok3 {

namespace {

using Varnok::Engine::Catalog;
using Varnok::Engine::ContentCache;
using Varnok::Engine::ContentOperation;
using Varnok::Engine::ContentUpdater;

// Adapts the engine's updater to the polled steps. Each step method starts an operation through
// Track, which pairs it with a ContentStep, and Poll copies the progress across until the
// operation is done.
class EngineContentUpdate final : public ContentUpdate {
 public:
  std::shared_ptr<ContentStep> CheckForCatalogUpdates() override {
    return Track([](ContentUpdater& u) { return u.CheckForUpdates(); });
  }
  // The catalogue list is not used: the updater's call takes no selection.
  std::shared_ptr<ContentStep> UpdateCatalogs(const std::vector<std::string>&) override {
    return Track([](ContentUpdater& u) { return u.UpdateCatalogues(); });
  }
  std::shared_ptr<ContentStep> GetDownloadSize(const std::vector<std::string>& keys) override {
    // Capturing keys by reference is enough, because Track calls the lambda before it returns.
    return Track([&keys](ContentUpdater& u) { return u.GetDownloadSize(keys); });
  }
  std::shared_ptr<ContentStep> DownloadDependencies(const std::vector<std::string>& keys) override {
    return Track([&keys](ContentUpdater& u) { return u.DownloadDependencies(keys); });
  }

  void Poll() override {
    for (auto it = tracked_.begin(); it != tracked_.end();) {
      // Copied before the done test, so the final state reaches the step before its entry is
      // dropped. The caller's shared pointer keeps the step alive after that.
      Copy(*it->op, *it->step);
      it = it->step->done ? tracked_.erase(it) : it + 1;
    }
  }

  void ClearDownloadedContent() override {
    // The setting names one directory of its own (checked before anything is
    // deleted); a bad one deletes nothing.
    try {
      // Uses a cache object of its own, since this can be called before any step has created
      // cache_.
      ContentCache cache(ContentCache::DirectoryFromSettings());
      cache.Clear();
      if (Catalog* catalog = Catalog::Current()) cache.ApplyTo(*catalog);
    } catch (const Varnok::Engine::ContentError& e) {
      Varnok::Engine::Log::Error(std::string("the downloaded content was not deleted: ") + e.what());
    }
  }

 private:
  struct Tracked {
    std::shared_ptr<ContentOperation> op;
    std::shared_ptr<ContentStep> step;
  };

  template <class Start>
  std::shared_ptr<ContentStep> Track(Start start) {
    auto step = std::make_shared<ContentStep>();
    try {
      // Built on the first step and reused. If anything here throws, updater_ stays null and the
      // next step tries again.
      if (!updater_) {
        Catalog* catalog = Catalog::Current();
        if (!catalog) throw Varnok::Engine::ContentError("there is no content catalog to update");
        cache_ = std::make_unique<ContentCache>(ContentCache::DirectoryFromSettings());
        updater_ = std::make_unique<ContentUpdater>(*catalog, *cache_, ContentUpdater::UrlFromSettings());
      }
      std::shared_ptr<ContentOperation> op = start(*updater_);
      Copy(*op, *step);
      // An operation that finished at once needs no polling.
      if (!step->done) tracked_.push_back({op, step});
    } catch (const std::exception& e) {
      // Exceptions become a failed step, so callers have a single failure path to check.
      step->done = true;
      step->error = e.what();
    }
    return step;
  }

  static void Copy(const ContentOperation& op, ContentStep& step) {
    step.keys = op.Keys();
    step.size = op.Size();
    step.downloaded = op.DownloadedBytes();
    step.total = op.TotalBytes();
    if (op.IsDone()) {
      // A failure without a message gets the text "failed", because ContentStep::Succeeded takes
      // an empty error for success.
      step.error = op.Succeeded() ? std::string() : (op.Error().empty() ? "failed" : op.Error());
      step.done = true;
    }
  }

  // Declared before updater_, which is built on it, so that it is destroyed after it.
  std::unique_ptr<ContentCache> cache_;
  std::unique_ptr<ContentUpdater> updater_;
  std::vector<Tracked> tracked_;
};

}  // namespace

std::shared_ptr<ContentUpdate> MakeEngineContentUpdate() { return std::make_shared<EngineContentUpdate>(); }

}  // namespace Varnok3
