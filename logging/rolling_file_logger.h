#pragma once
// RollingFileLogger: writes lines to one of at most kMaxFileCount files named
// "<n>.log" in a log directory. The file is chosen once, when the logger
// opens: the least recently written file below kMaxFileSize is appended to;
// when all are full a new one is started while there are fewer than
// kMaxFileCount, else the least recently written one is emptied and reused.
// A file may grow past the limit during one run.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "logging/logger.h"

namespace Varnok::Logging {

class RollingFileLogger : public Logger {
 public:
  static constexpr const char* kLogDir = "Logs";
  static constexpr int64_t kMaxFileSize = 1048576;
  static constexpr int kMaxFileCount = 8;

  // Opens the log in `directory` (created if missing).
  explicit RollingFileLogger(std::filesystem::path directory);
  // Opens the log under the temporary cache directory's "Logs".
  RollingFileLogger();
  ~RollingFileLogger() override;

  // The file chosen at opening; empty when the log could not be opened.
  const std::filesystem::path& CurrentFile() const { return file_; }
  bool IsOpen() const { return out_.is_open(); }

  // The file to write in a log directory, by the rule above; also says
  // whether it must be emptied first.
  struct Choice {
    std::filesystem::path file;
    bool truncate = false;
  };
  static Choice ChooseFile(const std::filesystem::path& directory);

 protected:
  void LogImpl(std::string_view message) override;
  void FlushImpl() override;

 private:
  void Open(const std::filesystem::path& directory);
  std::filesystem::path file_;
  std::ofstream out_;
  bool failed_ = false;
};

}  // namespace Varnok::Logging
