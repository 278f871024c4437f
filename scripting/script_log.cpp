/*
 * Hands contained script failures to the event logger as message and failure text.
 */
#include "scripting/script_log.h"

#include "logging/event_logger.h"

namespace Varnok::Lua {

void LogException(std::string_view message, std::string_view failure, const Engine::Object*) {
  Varnok3::Logger::ReportException(message, failure);
}

}  // namespace Varnok::Lua
