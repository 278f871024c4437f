#pragma once
// Varnok::Logging::Logger, the rolling file log: text lines appended to a
// small set of rolling files under "Logs" in the temporary cache directory.
// (Not the event logger: that is Varnok3::Logger in event_logger.h.)
//
//   Varnok::Logging::Logger::Log("wave 3 started");
//   Varnok::Logging::Logger::Flush();
#include <memory>
#include <string_view>

namespace Varnok::Logging {

class Logger {
 public:
  virtual ~Logger() = default;

  // Appends the message and a line end to the current log file (buffered).
  static void Log(std::string_view message);
  // Puts buffered text on disk.
  static void Flush();

  // Flushes and closes the log; the next use opens it again (choosing its
  // file afresh). For shutdown, tests and tools.
  static void Shutdown();
  // The logger the facade uses, made at first use as a RollingFileLogger.
  static Logger& Instance();
  // Replaces it (tests, tools); null goes back to the default at next use.
  static void SetInstance(std::unique_ptr<Logger> logger);

 protected:
  virtual void LogImpl(std::string_view message);
  virtual void FlushImpl();
};

}  // namespace Varnok::Logging
