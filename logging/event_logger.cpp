/*
 * Forwards game events, the user id and user properties to an analytics client, and writes debug
 * lines in development builds. Awake makes and sets up the client, then publishes the logger as
 * the shared instance that the static Report functions look up; OnDestroy withdraws it. The
 * instance, client factory and uploader are shared by all loggers, and a factory takes effect only
 * for loggers that awake after it is set.
 */
#include "logging/event_logger.h"

#include <fmt/format.h>

#include "logging/analytics_client.h"
#include "logging/spooling_analytics_client.h"
#include "engine/core/contained_failures.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/settings.h"
#include "engine/core/type_impl.h"
#include "engine/scene/scene_object.h"

namespace Varnok3 {

using Varnok::Engine::Log;

VARNOK_DEFINE_TYPE_NAMED(Logger, "Varnok3.Logger")

namespace {

Varnok::Engine::Ref<Logger>& InstanceRef() {
  static Varnok::Engine::Ref<Logger> instance;
  return instance;
}
Logger::ClientFactory& Factory() {
  static Logger::ClientFactory factory = nullptr;
  return factory;
}
// Kept outside the logger so that an uploader set before any logger exists is still handed over in
// Awake.
std::shared_ptr<AnalyticsUploader>& Uploader() {
  static std::shared_ptr<AnalyticsUploader> uploader;
  return uploader;
}

// An event "Rpc" with Error set to true gives "LogEvent Rpc Error=True"; null params add nothing
// after the name.
std::string EventLine(std::string_view name, const EventParams* params) {
  std::string line = fmt::format("LogEvent {0}", name);
  if (params)
    for (const auto& [key, value] : *params) line += fmt::format(" {0}={1}", key, ToText(value));
  return line;
}

void DebugEvent(std::string_view name, const EventParams* params) {
  if (Log::IsDevelopmentBuild()) Log::Debug(EventLine(name, params));
}

// The failure is recorded in every build; only the debug line is limited to development builds.
void DebugException(std::string_view message, std::string_view exceptionText) {
  Varnok::Engine::ContainedFailures::Record(fmt::format("{0}: {1}", message, exceptionText), false);
  if (Log::IsDevelopmentBuild()) Log::Debug(fmt::format("LogException {0}\n{1}", message, exceptionText));
}

}  // namespace

// Defined here because the header only forward-declares AnalyticsClient, and destroying the
// unique_ptr needs the full type.
Logger::Logger() = default;
Logger::~Logger() = default;

Logger* Logger::Instance() { return InstanceRef().Get(); }

void Logger::SetClientFactory(ClientFactory factory) { Factory() = factory; }

void Logger::SetUploader(std::shared_ptr<AnalyticsUploader> uploader) {
  Uploader() = uploader;
  // A running logger gets the new uploader at once, but only if its client is the spooling one;
  // other clients are left alone.
  if (Logger* l = Instance())
    if (auto* spool = dynamic_cast<SpoolingAnalyticsClient*>(l->_client.get())) spool->SetUploader(uploader);
}

void Logger::Awake() {
  if (Factory()) _client = Factory()();
  // Covers both no factory and a factory that returns null, so the calls below always have a
  // client.
  if (!_client) _client = std::make_unique<SpoolingAnalyticsClient>();
  if (auto* spool = dynamic_cast<SpoolingAnalyticsClient*>(_client.get())) spool->SetUploader(Uploader());
  _client->SetServerUrl(Varnok::Engine::Settings::GetString("analytics.endpoint", ""));
  std::string key = Varnok::Engine::Settings::GetString("analytics.key", "");
  _client->Initialize(key.empty() ? AmplitudeKey : key);
  _eventSettings.clear();
  for (const EventSetting& s : EventSettings)
    if (!_eventSettings.emplace(s.EventName, s).second)
      Log::Error(fmt::format("Logger: event setting '{}' is listed more than once; the first one is used", s.EventName),
                 GetSceneObject());
  // Published last, so the static functions find a logger only once its client and settings are
  // ready. A logger that awakes later takes the place of an earlier one.
  InstanceRef() = this;
}

void Logger::Update() {
  if (_client) _client->Pump();
}

void Logger::OnDestroy() {
  // A later logger may have taken over; destroying the older one must not withdraw it.
  if (InstanceRef().Get() == this) InstanceRef() = nullptr;
}

void Logger::LogEvent(std::string_view eventName, const EventParams& eventParams) {
  auto it = _eventSettings.find(eventName);
  // Events without a setting are forwarded. SkipAmplitude holds back only the client call; the
  // debug line is still written.
  bool skip = it != _eventSettings.end() && it->second.SkipAmplitude;
  if (!skip && _client) _client->LogEvent(eventName, eventParams);
  DebugEvent(eventName, &eventParams);
}

void Logger::LogEvent(std::string_view eventName) {
  auto it = _eventSettings.find(eventName);
  bool skip = it != _eventSettings.end() && it->second.SkipAmplitude;
  if (!skip && _client) _client->LogEvent(eventName);
  DebugEvent(eventName, nullptr);
}

void Logger::LogException(std::string_view message, const std::exception& ex) { DebugException(message, ex.what()); }
void Logger::LogException(std::string_view message, std::string_view exceptionText) {
  DebugException(message, exceptionText);
}

void Logger::SetUserId(std::string userId) {
  // Copied before the move below, so GetUserId has the id even when there is no client.
  _userId = userId;
  if (_client) _client->SetUserId(std::move(userId));
}

// The header's SetUserProperty template picks one of these setters by value type. Before Awake
// there is no client and the value is dropped.
void Logger::SetUserPropertyInt(std::string_view name, int32_t value) {
  if (_client) _client->SetUserProperty(name, value);
}
void Logger::SetUserPropertyLong(std::string_view name, int64_t value) {
  if (_client) _client->SetUserProperty(name, value);
}
void Logger::SetUserPropertyFloat(std::string_view name, float value) {
  if (_client) _client->SetUserProperty(name, value);
}
void Logger::SetUserPropertyDouble(std::string_view name, double value) {
  if (_client) _client->SetUserProperty(name, value);
}
void Logger::SetUserPropertyText(std::string_view name, std::string value) {
  if (_client) _client->SetUserProperty(name, std::string_view(value));
}

void Logger::ReportEvent(std::string_view eventName, const EventParams& eventParams) {
  Logger* l = Instance();
  // Empty parameters take the overload without properties, so the client sees a plain event.
  if (l && eventParams.empty()) l->LogEvent(eventName);
  else if (l) l->LogEvent(eventName, eventParams);
  else DebugEvent(eventName, &eventParams);
}

void Logger::ReportException(std::string_view message, const std::exception& ex) {
  ReportException(message, std::string_view(ex.what()));
}

void Logger::ReportException(std::string_view message, std::string_view exceptionText) {
  // Without a logger the failure still reaches ContainedFailures through DebugException.
  if (Logger* l = Instance()) l->LogException(message, exceptionText);
  else DebugException(message, exceptionText);
}

namespace {
// An exception_ptr gives access to its exception only by rethrowing it. Null gives an empty text,
// and types not derived from std::exception get a fixed one.
std::string InnerMessage(const std::exception_ptr& inner) {
  if (!inner) return {};
  try {
    std::rethrow_exception(inner);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// _text is declared before _inner and so is initialised first, reading inner before it is moved
// away. With a null inner, "Load failed" becomes "Load failed" and a line break.
LoggedException::LoggedException(std::string message, std::exception_ptr inner)
    : _text(fmt::format("{0}\n{1}", message, InnerMessage(inner))), _inner(std::move(inner)) {}

}  // namespace Varnok3
