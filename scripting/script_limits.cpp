/*
 * Builds the script limits from the engine settings, with the struct's own defaults as fallback
 * values.
 */
#include "scripting/script_limits.h"

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace Varnok::Lua {

ScriptLimits ScriptLimits::FromSettings() {
  ScriptLimits l;
  l.budgetSeconds = Engine::Settings::GetFloat("scripts.budgetSeconds", static_cast<float>(l.budgetSeconds));
  int64_t mb = Engine::Settings::GetInt("scripts.memoryMegabytes", static_cast<int64_t>(l.memoryBytes >> 20));
  // The range is checked before the shift turns megabytes into bytes: a setting of 64 gives
  // 67108864.
  if (mb >= 1 && mb <= (int64_t{1} << 20)) {
    l.memoryBytes = static_cast<size_t>(mb) << 20;
  } else {
    Engine::Log::Warning("setting 'scripts.memoryMegabytes' is out of range (1 to 1048576): the default is used");
  }
  return l;
}

}  // namespace Varnok::Lua
