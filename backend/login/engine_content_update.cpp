// The engine's content updates for the sign-in.
#include "backend/login/content_update.h"

namespace Varnok3 {

namespace {

constexpr const char* kNotAvailable = "not available: content updates (the engine's content catalogue client)";

class EngineContentUpdate final : public ContentUpdate {
 public:
  std::shared_ptr<ContentStep> CheckForCatalogUpdates() override { return Refused(); }
  std::shared_ptr<ContentStep> UpdateCatalogs(const std::vector<std::string>&) override { return Refused(); }
  std::shared_ptr<ContentStep> GetDownloadSize(const std::vector<std::string>&) override { return Refused(); }
  std::shared_ptr<ContentStep> DownloadDependencies(const std::vector<std::string>&) override { return Refused(); }
  void ClearDownloadedContent() override {}

 private:
  static std::shared_ptr<ContentStep> Refused() {
    auto step = std::make_shared<ContentStep>();
    step->done = true;
    step->error = kNotAvailable;
    return step;
  }
};

}  // namespace

std::shared_ptr<ContentUpdate> MakeEngineContentUpdate() { return std::make_shared<EngineContentUpdate>(); }

}  // namespace Varnok3
