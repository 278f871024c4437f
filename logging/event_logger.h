#pragma once
// Varnok3::Logger, the event logger: forwards named game events with their
// parameters, the player's user id and user properties to the usage-analytics
// client, and writes event lines to the debug log in development builds.
// (Not the rolling file log: that is Varnok::Logging::Logger in logger.h.)
//
// Callers anywhere use the static forms, which work with or without a logger
// in the scene (without one nothing is forwarded, debug lines still appear):
//   Varnok3::Logger::ReportEvent("Rpc", {{"RequestType", type}, {"Error", error}});
//   Varnok3::Logger::ReportException("effect failed", ex);
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "logging/event_params.h"
#include "logging/event_setting.h"
#include "engine/scene/behaviour.h"

namespace Varnok3 {

class AnalyticsClient;
class AnalyticsUploader;

class Logger : public Varnok::Engine::Behaviour {
  VARNOK_OBJECT(Logger, Varnok::Engine::Behaviour)
 public:
  Logger();
  ~Logger() override;

  // Authored values. The analytics key comes from the setting "analytics.key"
  // when that is set, else from AmplitudeKey.
  std::string AmplitudeKey;
  std::vector<EventSetting> EventSettings;
  std::string AppsFlyerKey;  // not read

  // The logger after its creation; null before and after it is destroyed.
  static Logger* Instance();

  void LogEvent(std::string_view eventName, const EventParams& eventParams);
  void LogEvent(std::string_view eventName);
  // Development builds only: "LogException {message}\n{exception}".
  void LogException(std::string_view message, const std::exception& ex);
  void LogException(std::string_view message, std::string_view exceptionText);

  void SetUserId(std::string userId);
  const std::optional<std::string>& GetUserId() const { return _userId; }

  // 32-bit and 64-bit integers, floats and doubles go to the analytics client
  // as numbers of that type; anything else as its text form.
  template <class T>
  void SetUserProperty(std::string_view name, const T& value) {
    using U = std::decay_t<T>;
    // By width, so that long and long long both count as 64-bit integers.
    constexpr bool kSignedInt = std::is_integral_v<U> && std::is_signed_v<U>;
    if constexpr (kSignedInt && sizeof(U) == 4) SetUserPropertyInt(name, static_cast<int32_t>(value));
    else if constexpr (kSignedInt && sizeof(U) == 8) SetUserPropertyLong(name, static_cast<int64_t>(value));
    else if constexpr (std::is_same_v<U, float>) SetUserPropertyFloat(name, value);
    else if constexpr (std::is_same_v<U, double>) SetUserPropertyDouble(name, value);
    else SetUserPropertyText(name, TextOf(value));
  }

  // A random identifier made once and kept under the persistent data
  // directory; null when it can be neither read nor stored.
  static std::optional<std::string> GetDeviceId();

  // The same as LogEvent / LogException on the instance; without one, only
  // the development debug lines are written.
  static void ReportEvent(std::string_view eventName, const EventParams& eventParams = {});
  static void ReportException(std::string_view message, const std::exception& ex);
  static void ReportException(std::string_view message, std::string_view exceptionText);

  // The analytics client of this logger (made at creation).
  AnalyticsClient* GetAnalyticsClient() const { return _client.get(); }
  // For tests and embedders: how loggers make their analytics client (the
  // default spools events to a file), and the transport that uploads spooled
  // events when "analytics.endpoint" is set.
  using ClientFactory = std::unique_ptr<AnalyticsClient> (*)();
  static void SetClientFactory(ClientFactory factory);
  static void SetUploader(std::shared_ptr<AnalyticsUploader> uploader);

  template <class V>
  void Fields(V& v) {
    Super::Fields(v);
    v("AmplitudeKey", AmplitudeKey);
    v("EventSettings", EventSettings);
    v("AppsFlyerKey", AppsFlyerKey);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetUserPropertyInt(std::string_view name, int32_t value);
  void SetUserPropertyLong(std::string_view name, int64_t value);
  void SetUserPropertyFloat(std::string_view name, float value);
  void SetUserPropertyDouble(std::string_view name, double value);
  void SetUserPropertyText(std::string_view name, std::string value);

  template <class T>
  static std::string TextOf(const T& value) {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, bool>) return value ? "True" : "False";
    else if constexpr (std::is_convertible_v<const U&, std::string_view>) return std::string(std::string_view(value));
    else if constexpr (std::is_arithmetic_v<U>) return std::to_string(value);
    else return std::string(value);
  }

  std::optional<std::string> _userId;
  std::map<std::string, EventSetting, std::less<>> _eventSettings;
  std::unique_ptr<AnalyticsClient> _client;
};

// An exception that carries a message and the exception that caused it.
// Its message is "{message}\n{inner message}".
class LoggedException : public std::exception {
 public:
  LoggedException(std::string message, std::exception_ptr inner);
  const char* what() const noexcept override { return _text.c_str(); }
  const std::string& Message() const { return _text; }
  std::exception_ptr Inner() const { return _inner; }

 private:
  std::string _text;
  std::exception_ptr _inner;
};

}  // namespace Varnok3
