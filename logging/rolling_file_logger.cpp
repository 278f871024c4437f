/*
 * Picks one file in the log directory when the object is built, keeps it open and appends every
 * line to it until destruction. Both constructors go through Open, which creates the directory,
 * takes a path and a truncate flag from ChooseFile and opens the stream to match. File sizes
 * matter only for that choice; writing does not look at them again.
 */
#include "logging/rolling_file_logger.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace Varnok::Logging {

namespace fs = std::filesystem;

namespace {

struct LogFile {
  fs::path path;
  fs::file_time_type written;
  uintmax_t size;
};

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Same write time: the lower number first, so the choice stays defined.
bool OlderFirst(const LogFile& a, const LogFile& b) {
  if (a.written != b.written) return a.written < b.written;
  std::string sa = a.path.stem().string(), sb = b.path.stem().string();
  // Of two numbers written as digits the shorter is the smaller, so 9.log sorts before 10.log,
  // where plain text order would put "10" first.
  if (IsNumber(sa) && IsNumber(sb) && sa.size() != sb.size()) return sa.size() < sb.size();
  return sa < sb;
}

}  // namespace

RollingFileLogger::Choice RollingFileLogger::ChooseFile(const fs::path& directory) {
  std::vector<LogFile> files;
  std::error_code ec;
  // A directory that cannot be read ends the loop through ec with an empty list, and the choice
  // then starts at 0.log.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe) || it->path().extension() != ".log") continue;
    LogFile f{it->path(), it->last_write_time(fe), it->file_size(fe)};
    // A file whose time or size cannot be read is left out, as it could be neither ordered nor
    // measured.
    if (!fe) files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), OlderFirst);
  for (const LogFile& f : files)
    if (f.size < static_cast<uintmax_t>(kMaxFileSize)) return {f.path, false};
  if (files.size() < static_cast<size_t>(kMaxFileCount)) {
    // Named by the count of files; if that name is taken (by a full file)
    // the next free number, so a full file is never appended to.
    for (size_t n = files.size();; ++n) {
      // With 1.log and 2.log both full the count is 2, the name 2.log is taken, and 3.log is
      // returned.
      fs::path p = directory / (std::to_string(n) + ".log");
      if (!fs::exists(p, ec)) return {p, false};
    }
  }
  return {files.front().path, true};
}

RollingFileLogger::RollingFileLogger(fs::path directory) { Open(directory); }

RollingFileLogger::RollingFileLogger() {
  std::string cache = Engine::Application::TemporaryCachePath();
  Open(fs::path(cache) / kLogDir);
}

RollingFileLogger::~RollingFileLogger() {
  if (out_.is_open()) out_.flush();
}

void RollingFileLogger::Open(const fs::path& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  Choice choice = ChooseFile(directory);
  out_.open(choice.file, std::ios::binary | (choice.truncate ? std::ios::trunc : std::ios::app));
  if (!out_.is_open()) {
    failed_ = true;
    Engine::Log::Error("rolling log: cannot open " + choice.file.string() + "; log lines are dropped");
    return;
  }
  file_ = choice.file;
}

void RollingFileLogger::LogImpl(std::string_view message) {
  if (!out_.is_open()) return;
  out_.write(message.data(), static_cast<std::streamsize>(message.size()));
  out_.put('\n');
}

void RollingFileLogger::FlushImpl() {
  if (out_.is_open()) out_.flush();
}

}  // namespace Varnok::Logging
