/*
 * Turns each batch into an HTTP request and follows it until it finishes, runs out of time or
 * loses its engine. Upload starts the request and queues it with its callback, Present polls the
 * queue and reports results, and an engine shutdown reports whatever is left as undelivered.
 */
#include "backend/analytics_http_uploader.h"

#include <nlohmann/json.hpp>

#include "logging/event_logger.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/net/http_request.h"

namespace Varnok3 {

using Varnok::Engine::Engine;
using Varnok::Engine::HttpRequest;
using Varnok::Engine::Log;

AnalyticsHttpUploader::AnalyticsHttpUploader(std::string endpoint, std::string apiKey)
    : endpoint_(std::move(endpoint)), apiKey_(std::move(apiKey)) {
  Engine::ShuttingDown().Add(this, &AnalyticsHttpUploader::OnEngineShuttingDown);
}

AnalyticsHttpUploader::~AnalyticsHttpUploader() {
  Engine::ShuttingDown().Remove(this, &AnalyticsHttpUploader::OnEngineShuttingDown);
  // Compares pointers before using engine_, so an engine that is no longer current is not touched.
  if (engine_ && Engine::TryCurrent() == engine_) engine_->RemoveSystem(this);
}

// Runs on every Upload, so an uploader made before the engine, or kept after one shut down, joins
// whichever is current.
void AnalyticsHttpUploader::Attach() {
  Engine* current = Engine::TryCurrent();
  if (current == engine_) return;
  engine_ = current;
  if (engine_) engine_->AddSystem(this);
}

void AnalyticsHttpUploader::OnEngineShuttingDown(Engine& engine) {
  if (&engine != engine_) return;
  engine.RemoveSystem(this);
  engine_ = nullptr;
  // Transfers die with their engine's transport; the lines stay spooled.
  std::vector<Transfer> dropped = std::move(inFlight_);
  inFlight_.clear();
  for (Transfer& t : dropped) t.done(false);
}

void AnalyticsHttpUploader::Upload(std::vector<std::string> lines, std::function<void(bool)> done) {
  Attach();
  if (!engine_) {
    done(false);
    return;
  }
  nlohmann::json batch = nlohmann::json::array();
  for (const std::string& line : lines) {
    // Parsing with exceptions off marks bad input as discarded: {"a":1} joins the batch as an
    // object, while oops joins as the string "oops".
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    // A line that does not parse is sent as text rather than lost.
    batch.push_back(parsed.is_discarded() ? nlohmann::json(line) : std::move(parsed));
  }
  auto request = HttpRequest::Post(endpoint_, batch.dump(), "application/json");
  if (!apiKey_.empty()) request->SetHeader("X-Api-Key", apiKey_);
  request->Send();
  inFlight_.push_back({std::move(request), std::move(done), Varnok::Engine::Time::RealtimeSinceStartup() + kTimeoutSeconds});
}

void AnalyticsHttpUploader::Present() {
  for (size_t i = 0; i < inFlight_.size();) {
    // A service that never answers must not hold back every later batch.
    if (!inFlight_[i].request->IsDone() && Varnok::Engine::Time::RealtimeSinceStartup() >= inFlight_[i].deadline)
      inFlight_[i].request->Abort();
    // Asked again after the abort, so a request that is done by now is reported in this same
    // frame.
    if (!inFlight_[i].request->IsDone()) {
      ++i;
      continue;
    }
    // Taken out of the list before done runs, because done may call Upload and make the vector
    // reallocate. The index stays put, since erasing moves the next transfer into this slot.
    Transfer t = std::move(inFlight_[i]);
    inFlight_.erase(inFlight_.begin() + static_cast<std::ptrdiff_t>(i));
    bool ok = !t.request->IsError();
    if (!ok) Log::Warning("analytics: upload failed: " + t.request->Error());
    t.done(ok);
  }
}

void AnalyticsHttpUploader::InstallFromSettings() {
  std::string endpoint = Varnok::Engine::Settings::GetString("analytics.endpoint", "");
  if (endpoint.empty()) return;
  Logger::SetUploader(
      std::make_shared<AnalyticsHttpUploader>(endpoint, Varnok::Engine::Settings::GetString("analytics.key", "")));
}

}  // namespace Varnok3
