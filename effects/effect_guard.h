#pragma once
// The exception boundary of the fire operations: whatever an effect throws is
// reported through the event logger and play goes on.
#include <exception>
#include <string>

#include <fmt/format.h>

#include "logging/event_logger.h"

namespace Varnok::Combat::Effects::Detail {

// Firings nest (a group fires its children, a death fires triggers, a named
// effect looks itself up again). Content can make that a cycle, which would
// otherwise run until the stack overflows; far deeper than any authored tree
// or chain of deaths, the chain is stopped, reported once, and every firing
// still inside it returns at once, so that branching cycles unwind quickly.
inline constexpr int kMaxFireDepth = 200;

struct FireChain {
  int depth = 0;
  bool stopped = false;
};
inline FireChain& CurrentFireChain() {
  static FireChain chain;
  return chain;
}

template <class Fire, class Describe>
void Guarded(Fire&& fire, Describe&& describe) {
  FireChain& chain = CurrentFireChain();
  if (chain.stopped) return;
  if (chain.depth >= kMaxFireDepth) {
    chain.stopped = true;
    Varnok3::Logger::ReportException(
        describe(), std::string_view(fmt::format("effects nested more than {} deep (a cycle?): stopped", kMaxFireDepth)));
    return;
  }
  struct Level {
    FireChain& c;
    explicit Level(FireChain& chain) : c(chain) { ++c.depth; }
    ~Level() {
      if (--c.depth == 0) c.stopped = false;
    }
  } level(chain);
  try {
    fire();
  } catch (const std::exception& e) {
    Varnok3::Logger::ReportException(describe(), e);
  } catch (...) {
    Varnok3::Logger::ReportException(describe(), std::string_view("unknown exception"));
  }
}

}  // namespace Varnok::Combat::Effects::Detail
