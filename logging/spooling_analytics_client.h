#pragma once
// SpoolingAnalyticsClient: the usage-analytics client. Each event and user
// property becomes one JSON line appended to a spool file (written through at
// once). When an endpoint is set and an uploader is plugged in, the oldest
// lines are handed to the uploader in batches; they leave the spool only
// after the uploader reports them delivered. With no endpoint it only spools.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "logging/analytics_client.h"

namespace Varnok3 {

class SpoolingAnalyticsClient : public AnalyticsClient {
 public:
  static constexpr const char* kSpoolFile = "AnalyticsSpool";
  static constexpr size_t kBatchSize = 100;
  // Seconds between upload attempts while fewer than a batch are waiting,
  // and after a failed upload.
  static constexpr double kUploadInterval = 30.0;

  // The spool file; by default "AnalyticsSpool" in the persistent data directory.
  explicit SpoolingAnalyticsClient(std::filesystem::path spoolFile = DefaultSpoolFile());
  static std::filesystem::path DefaultSpoolFile();

  void SetServerUrl(std::string url) override { _serverUrl = std::move(url); }
  void Initialize(std::string apiKey) override { _apiKey = std::move(apiKey); }
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, const EventParams& properties) override;
  void SetUserId(std::string userId) override { _userId = std::move(userId); }
  void SetUserProperty(std::string_view name, int32_t value) override;
  void SetUserProperty(std::string_view name, int64_t value) override;
  void SetUserProperty(std::string_view name, float value) override;
  void SetUserProperty(std::string_view name, double value) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void Pump() override;

  void SetUploader(std::shared_ptr<AnalyticsUploader> uploader) { _uploader = std::move(uploader); }
  // Hands the oldest batch to the uploader now; false when there is no
  // endpoint, no uploader, nothing spooled or a batch already in flight.
  bool UploadNow();

  const std::filesystem::path& SpoolFile() const { return _spoolFile; }
  const std::string& ServerUrl() const { return _serverUrl; }
  bool IsInitialized() const { return !_apiKey.empty(); }

 private:
  void Append(const std::string& line);

  std::filesystem::path _spoolFile;
  std::string _serverUrl;
  std::string _apiKey;
  std::optional<std::string> _userId;
  std::shared_ptr<AnalyticsUploader> _uploader;
  std::chrono::steady_clock::time_point _nextAttempt{};
  size_t _pending = 0;
  bool _writeFailed = false;
};

}  // namespace Varnok3
