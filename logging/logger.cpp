/*
 * Holds the one process-wide log object and passes the static calls on to its virtual methods. The
 * first Log, Flush or Instance call creates a RollingFileLogger; SetInstance and Shutdown flush
 * the held object before they let it go.
 */
#include "logging/logger.h"

#include "logging/rolling_file_logger.h"
#include "engine/core/log.h"

namespace Varnok::Logging {

namespace {
std::unique_ptr<Logger>& Slot() {
  static std::unique_ptr<Logger> logger;
  return logger;
}
}  // namespace

Logger& Logger::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<RollingFileLogger>();
  return *slot;
}

void Logger::SetInstance(std::unique_ptr<Logger> logger) {
  if (auto& slot = Slot()) slot->FlushImpl();
  Slot() = std::move(logger);
}

void Logger::Log(std::string_view message) { Instance().LogImpl(message); }
void Logger::Flush() { Instance().FlushImpl(); }

// Looks at the slot directly instead of through Instance, so that shutting down without a logger
// does not create one just to close it.
void Logger::Shutdown() {
  if (auto& slot = Slot()) {
    slot->FlushImpl();
    slot.reset();
  }
}

void Logger::LogImpl(std::string_view) { Engine::Log::Error("unimplemented log method"); }
void Logger::FlushImpl() { Engine::Log::Error("unimplemented flush method"); }

}  // namespace Varnok::Logging
