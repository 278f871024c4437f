#pragma once
// Sends spooled analytics lines to the analytics endpoint (setting
// "analytics.endpoint") as one POST of a JSON array per batch, with the API
// key (setting "analytics.key") in the "X-Api-Key" header. Transfers run on
// the engine's HTTP transport and are checked once a frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logging/analytics_client.h"
#include "engine/engine.h"

namespace Varnok::Engine {
class HttpRequest;
}

namespace Varnok3 {

class AnalyticsHttpUploader final : public AnalyticsUploader, public Varnok::Engine::EngineSystem {
 public:
  AnalyticsHttpUploader(std::string endpoint, std::string apiKey);
  ~AnalyticsHttpUploader() override;
  void Upload(std::vector<std::string> lines, std::function<void(bool delivered)> done) override;
  void Present() override;
  size_t InFlight() const { return inFlight_.size(); }

  // Plugs an uploader into the event logger when "analytics.endpoint" is set.
  static void InstallFromSettings();

 private:
  void Attach();
  void OnEngineShuttingDown(Varnok::Engine::Engine& engine);
  struct Transfer {
    std::shared_ptr<Varnok::Engine::HttpRequest> request;
    std::function<void(bool)> done;
    double deadline;  // real time after which the transfer is given up
  };
  static constexpr double kTimeoutSeconds = 30.0;
  std::string endpoint_;
  std::string apiKey_;
  std::vector<Transfer> inFlight_;
  Varnok::Engine::Engine* engine_ = nullptr;
};

}  // namespace Varnok3
