#pragma once
// The engine log: debug, info, warning and error lines, each with an optional
// context object. Sinks receive every record; tests capture them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace Varnok::Engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string message;
  Ref<Object> context;
  std::string contextName;  // the context's name when it was logged
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
};

class Log {
 public:
  static void Debug(std::string_view message, const Object* context = nullptr);
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  // Development builds write extra debug lines (request dumps, event lines).
  static bool IsDevelopmentBuild();
  static void SetDevelopmentBuild(bool on);

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // The standard-error sink: on by default; `minimum` filters its lines.
  static void SetConsole(bool on, LogLevel minimum = LogLevel::Debug);
};

// Keeps every record while it is alive; for tests.
class CapturingLogSink : public LogSink {
 public:
  CapturingLogSink();
  ~CapturingLogSink() override;
  void Write(const LogRecord& record) override { records.push_back(record); }
  // True when some record of that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  std::vector<std::string> Messages(LogLevel level) const;
  void Clear() { records.clear(); }

  std::vector<LogRecord> records;
};

const char* ToString(LogLevel level);

}  // namespace Varnok::Engine
