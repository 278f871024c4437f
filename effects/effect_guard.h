#pragma once
// The exception boundary of the fire operations: whatever an effect throws is
// reported through the event logger and play goes on.
#include <exception>
#include <string>

#include <fmt/format.h>

#include "backend/logging/event_logger.h"

namespace Varnok::Combat::Effects::Detail {

template <class Fire, class Describe>
void Guarded(Fire&& fire, Describe&& describe) {
  try {
    fire();
  } catch (const std::exception& e) {
    Varnok3::Logger::ReportException(describe(), e);
  } catch (...) {
    Varnok3::Logger::ReportException(describe(), std::string_view("unknown exception"));
  }
}

}  // namespace Varnok::Combat::Effects::Detail
