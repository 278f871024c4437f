#pragma once
// The usage-analytics client the event logger talks to, and the upload hook
// a network transport plugs into.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/event_params.h"

namespace Varnok3 {

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  virtual void SetServerUrl(std::string url) = 0;
  virtual void Initialize(std::string apiKey) = 0;
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name, const EventParams& properties) = 0;
  virtual void SetUserId(std::string userId) = 0;
  virtual void SetUserProperty(std::string_view name, int32_t value) = 0;
  virtual void SetUserProperty(std::string_view name, int64_t value) = 0;
  virtual void SetUserProperty(std::string_view name, float value) = 0;
  virtual void SetUserProperty(std::string_view name, double value) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  // Called once a frame on the main thread: a chance to upload.
  virtual void Pump() {}
};

// Delivers a batch of spooled lines (one JSON object each) to the analytics
// service. `done(true)` means the service has them; on `done(false)` they are
// kept and sent again later. `done` may be called later, on the main thread.
class AnalyticsUploader {
 public:
  virtual ~AnalyticsUploader() = default;
  virtual void Upload(std::vector<std::string> lines, std::function<void(bool delivered)> done) = 0;
};

}  // namespace Varnok3
