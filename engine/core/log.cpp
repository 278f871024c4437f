/*
 * Turns each log call into one record and passes it on in a fixed order: standard error, then
 * ContainedFailures for errors, then the registered sinks. The level shortcuts all go through
 * Log::Write, and the settings and sink list sit in one process-wide LogState. CapturingLogSink
 * plugs into the same list for as long as it lives.
 */
#include "engine/core/log.h"

#include "engine/core/contained_failures.h"

#include <algorithm>
#include <cstdio>

namespace Varnok::Engine {

namespace {
struct LogState {
  std::vector<LogSink*> sinks;
  bool console = true;
  LogLevel consoleMinimum = LogLevel::Debug;
#ifdef NDEBUG
  // A starting value only; SetDevelopmentBuild replaces it at run time.
  bool development = false;
#else
  bool development = true;
#endif
};
LogState& State() {
  // Built on first use, so code that logs or adds a sink during static initialization finds it
  // ready.
  static LogState state;
  return state;
}
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  LogState& s = State();
  LogRecord record{level, std::string(message), context ? Ref<Object>(const_cast<Object*>(context)) : Ref<Object>(),
                   context ? context->GetName() : std::string()};
  // Relies on LogLevel running from Debug up to Error. The filter concerns the console alone: with
  // a minimum of Warning, an Info line is not printed but still reaches the sinks.
  if (s.console && level >= s.consoleMinimum) {
    if (context)
      std::fprintf(stderr, "[%s] %s (%s)\n", ToString(level), record.message.c_str(), record.contextName.c_str());
    else
      std::fprintf(stderr, "[%s] %s\n", ToString(level), record.message.c_str());
  }
  if (level == LogLevel::Error)
    ContainedFailures::Record(context ? record.message + " (" + record.contextName + ")" : record.message, true);
  // A sink may remove itself while writing.
  std::vector<LogSink*> sinks = s.sinks;
  // The loop runs over the copy, so a sink removed meanwhile by another one still gets this record
  // and must stay alive until the loop ends; one added meanwhile starts with the next record.
  for (LogSink* sink : sinks) sink->Write(record);
}

void Log::Debug(std::string_view m, const Object* c) { Write(LogLevel::Debug, m, c); }
void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }

bool Log::IsDevelopmentBuild() { return State().development; }
void Log::SetDevelopmentBuild(bool on) { State().development = on; }

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }
void Log::RemoveSink(LogSink* sink) {
  auto& v = State().sinks;
  // Drops every entry for the sink, even if it was added twice; an unknown sink changes nothing.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Log::SetConsole(bool on, LogLevel minimum) {
  State().console = on;
  State().consoleMinimum = minimum;
}

CapturingLogSink::CapturingLogSink() { Log::AddSink(this); }
CapturingLogSink::~CapturingLogSink() { Log::RemoveSink(this); }

bool CapturingLogSink::Contains(LogLevel level, std::string_view text) const {
  // An empty text matches any record of the level.
  for (const LogRecord& r : records)
    if (r.level == level && r.message.find(text) != std::string::npos) return true;
  return false;
}
size_t CapturingLogSink::Count(LogLevel level) const {
  return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const LogRecord& r) { return r.level == level; }));
}
std::vector<std::string> CapturingLogSink::Messages(LogLevel level) const {
  std::vector<std::string> out;
  for (const LogRecord& r : records)
    if (r.level == level) out.push_back(r.message);
  return out;
}

}  // namespace Varnok::Engine
