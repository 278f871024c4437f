/*
 * Turns events and user properties into JSON lines in a spool file and moves them out in batches
 * through the uploader. The LogEvent and SetUserProperty overloads build a body, Finish completes
 * it, and Append writes it and raises _pending. Pump decides when an upload is due and calls
 * UploadNow, which sends the first lines of the file; its callback later removes that many from
 * the front. The upload flags are kept per file path outside the client, so they outlast it and
 * are shared by clients on the same path.
 */
#include "logging/spooling_analytics_client.h"

#include "engine/core/atomic_file.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/settings.h"

namespace Varnok3 {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Floats keep their short decimal form (0.1, not 0.10000000149011612).
json FloatJson(float f) { return std::isfinite(f) ? json(std::stod(fmt::format("{}", f))) : json(nullptr); }

json ToJson(const EventValue& v) {
  return std::visit(
      [](const auto& x) -> json {
        // Floats take their own way because the JSON library stores them as double, which would
        // show the extra digits; the other alternatives convert as they are.
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) return FloatJson(x);
        else return x;
      },
      v);
}

// The time is that of logging, not of upload, and userId is an explicit null until one is set. The
// dump has no indentation and JSON escapes line breaks inside strings, so a record is exactly one
// line, as ReadLines needs.
std::string Finish(json body, const std::optional<std::string>& userId) {
  body["userId"] = userId ? json(*userId) : json(nullptr);
  body["time"] = NowMillis();
  // Bad UTF-8 in a name or value must not lose the line.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Blank lines are skipped, so line counts here mean non-empty lines. A file that cannot be opened
// gives an empty list.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Upload state per spool file, process-wide: a second client on the same
// file must not send (and later drop) the same lines.
struct UploadState {
  bool inFlight = false;
  bool lastFailed = false;
};
// Creates the entry at first use. A std::map keeps its elements in place when others are added, so
// a returned reference stays valid.
UploadState& StateOf(const std::string& file) {
  static std::map<std::string, UploadState> states;
  return states[file];
}

// Removes the first `count` lines, keeping everything appended since.
bool DropFirstLines(const fs::path& file, size_t count) {
  // The file is read afresh because events may have been appended during the upload: with 100
  // lines sent and 103 now on file, the last 3 are written back. If nothing is left, the file
  // becomes empty.
  std::vector<std::string> lines = ReadLines(file);
  std::string rest;
  for (size_t i = count; i < lines.size(); ++i) rest += lines[i] + '\n';
  return Varnok::Engine::WriteFileAtomically(file.string(), rest);
}

}  // namespace

fs::path SpoolingAnalyticsClient::DefaultSpoolFile() {
  return fs::path(Varnok::Engine::Application::PersistentDataPath()) / kSpoolFile;
}

SpoolingAnalyticsClient::SpoolingAnalyticsClient(fs::path spoolFile) : _spoolFile(std::move(spoolFile)) {
  std::error_code ec;
  if (!fs::exists(_spoolFile, ec)) return;
  std::string text;
  {
    std::ifstream in(_spoolFile, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Lines left by an earlier run count as pending, so Pump sends them without waiting for a new
  // event. A last line without a line end is counted too.
  _pending = ReadLines(_spoolFile).size();
  // A line cut short by a crash must not swallow the next one.
  if (!text.empty() && text.back() != '\n') {
    std::ofstream out(_spoolFile, std::ios::binary | std::ios::app);
    out << '\n';
  }
}

void SpoolingAnalyticsClient::Append(const std::string& line) {
  std::error_code ec;
  if (_spoolFile.has_parent_path()) fs::create_directories(_spoolFile.parent_path(), ec);
  std::ofstream out(_spoolFile, std::ios::binary | std::ios::app);
  out << line << '\n';
  // Flushed before the check, so that a failed write shows in the stream state now and the line is
  // not counted as pending.
  out.flush();
  if (!out) {
    // Only the first of a row of failures is logged; a write that succeeds arms the message again.
    if (!_writeFailed) Varnok::Engine::Log::Error("analytics: cannot write the event spool " + _spoolFile.string());
    _writeFailed = true;
    return;
  }
  _writeFailed = false;
  ++_pending;
}

void SpoolingAnalyticsClient::LogEvent(std::string_view name) {
  Append(Finish(json{{"event", name}}, _userId));
}

void SpoolingAnalyticsClient::LogEvent(std::string_view name, const EventParams& properties) {
  json params = json::object();
  for (const auto& [key, value] : properties) params[key] = ToJson(value);
  Append(Finish(json{{"event", name}, {"params", std::move(params)}}, _userId));
}

void SpoolingAnalyticsClient::SetUserProperty(std::string_view name, int32_t value) {
  Append(Finish(json{{"userProperty", name}, {"value", value}}, _userId));
}
void SpoolingAnalyticsClient::SetUserProperty(std::string_view name, int64_t value) {
  Append(Finish(json{{"userProperty", name}, {"value", value}}, _userId));
}
void SpoolingAnalyticsClient::SetUserProperty(std::string_view name, float value) {
  Append(Finish(json{{"userProperty", name}, {"value", value}}, _userId));
}
void SpoolingAnalyticsClient::SetUserProperty(std::string_view name, double value) {
  Append(Finish(json{{"userProperty", name}, {"value", value}}, _userId));
}
void SpoolingAnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
  Append(Finish(json{{"userProperty", name}, {"value", value}}, _userId));
}

bool SpoolingAnalyticsClient::UploadNow() {
  if (_serverUrl.empty() || !_uploader) return false;
  const std::string key = _spoolFile.string();
  if (StateOf(key).inFlight) return false;
  std::vector<std::string> lines = ReadLines(_spoolFile);
  // Counted anew from the file, because the upload callback removes lines there without touching
  // _pending.
  _pending = lines.size();
  if (lines.empty()) return false;
  if (lines.size() > kBatchSize) lines.resize(kBatchSize);
  const size_t count = lines.size();
  // Set before Upload is called, since the uploader may run the callback inside that call; setting
  // it afterwards would leave the file marked as in flight for good.
  StateOf(key).inFlight = true;
  // The next attempt is timed from the start of this one, whatever its outcome.
  _nextAttempt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(kUploadInterval));
  // The callback may come after this client is gone: it works on the file only.
  auto done = [file = _spoolFile, key, count](bool delivered) {
    if (delivered && !DropFirstLines(file, count))
      Varnok::Engine::Log::Error("analytics: cannot remove delivered lines from " + file.string());
    UploadState& state = StateOf(key);
    state.inFlight = false;
    state.lastFailed = !delivered;
  };
  try {
    _uploader->Upload(std::move(lines), done);
  } catch (const std::exception& ex) {
    // An upload that throws counts as a failed delivery: the lines stay in the spool and Pump
    // waits for the interval. The method still returns true, as an attempt was made.
    Varnok::Engine::Log::Error(std::string("analytics: upload failed: ") + ex.what());
    UploadState& state = StateOf(key);
    state.inFlight = false;
    state.lastFailed = true;
  }
  return true;
}

void SpoolingAnalyticsClient::Pump() {
  if (_serverUrl.empty() || !_uploader || _pending == 0) return;
  const UploadState& state = StateOf(_spoolFile.string());
  if (state.inFlight) return;
  // A full batch goes at once, unless the last attempt failed: then wait.
  bool waiting = std::chrono::steady_clock::now() < _nextAttempt;
  // With 40 lines pending the next attempt waits until 30 seconds after the last one began; with
  // 100 or more it goes on this call, provided the last attempt did not fail.
  if (waiting && (state.lastFailed || _pending < kBatchSize)) return;
  UploadNow();
}

}  // namespace Varnok3
