#pragma once
// Turns on the debug lines that only development builds write (request and
// response dumps, event lines) for as long as it lives, so that tests which
// read them pass under release builds too.
#include "engine/core/log.h"

namespace Varnok::Testing {

class DevelopmentLogging {
 public:
  DevelopmentLogging() : was_(Engine::Log::IsDevelopmentBuild()) { Engine::Log::SetDevelopmentBuild(true); }
  ~DevelopmentLogging() { Engine::Log::SetDevelopmentBuild(was_); }
  DevelopmentLogging(const DevelopmentLogging&) = delete;
  DevelopmentLogging& operator=(const DevelopmentLogging&) = delete;

 private:
  bool was_;
};

}  // namespace Varnok::Testing
