#include "scripting/script_log.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace Varnok::Lua {

// The event logger's exception text is "{message}\n{failure}"; until it is
// linked here the line goes to the engine's error log with its context.
void LogException(std::string_view message, std::string_view failure, const Engine::Object* context) {
  Engine::Log::Error(fmt::format("{0}\n{1}", message, failure), context);
}

}  // namespace Varnok::Lua
