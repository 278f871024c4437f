#pragma once
// What the scripts of one interpreter may spend. Scripts are downloaded
// content: an endless loop or a runaway table must stop with a Lua error in
// the handler that caused it, and the game goes on.
#include <cstddef>

namespace Varnok::Lua {

struct ScriptLimits {
  // Real time one call from the host into Lua may run (a handler, a timer
  // callback, a module body), nested calls included; 0 or less: no budget.
  double budgetSeconds = 5.0;
  // Memory the interpreter may hold. Past it an allocation inside a call
  // from the host fails as "not enough memory"; allocations the host makes
  // between calls are never refused (nothing could catch that failure).
  size_t memoryBytes = size_t{256} << 20;

  // "scripts.budgetSeconds" and "scripts.memoryMegabytes".
  static ScriptLimits FromSettings();
};

}  // namespace Varnok::Lua
