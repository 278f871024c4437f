/*
 * Keeps a process-wide tally of failures with the first texts among them, and can echo those that
 * the log has not shown.
 */
#include "engine/core/contained_failures.h"

#include <cstdio>

#include "engine/core/log.h"

namespace Varnok::Engine {

namespace {
struct FailureState {
  uint64_t count = 0;
  std::vector<std::string> texts;
  bool echo = false;
};
FailureState& S() {
  static FailureState s;
  return s;
}
}  // namespace

void ContainedFailures::Record(std::string_view text, bool logged) {
  FailureState& s = S();
  ++s.count;
  // Only the texts are capped: after 250 failures Count gives 250 and Texts holds the first 100.
  if (s.texts.size() < kKept) s.texts.emplace_back(text);
  // Development builds write these as debug lines already.
  if (s.echo && !logged && !Log::IsDevelopmentBuild()) std::fprintf(stderr, "contained failure: %.*s\n", static_cast<int>(text.size()), text.data());
}

uint64_t ContainedFailures::Count() { return S().count; }
const std::vector<std::string>& ContainedFailures::Texts() { return S().texts; }

// Leaves the echo setting as it was.
void ContainedFailures::Reset() {
  S().count = 0;
  S().texts.clear();
}

void ContainedFailures::SetEcho(bool on) { S().echo = on; }

}  // namespace Varnok::Engine
