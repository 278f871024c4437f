/*
 * Keeps a small text file of play periods and reports them through the send callback. Enable
 * stores the directory and calls Write, which reads the periods on file and, depending on the
 * network check, either sends them and starts the file anew or keeps them and adds to it. Tick
 * then moves the newest period's logout time forward, so that a run that ends without a sign-out
 * still leaves a recent end time behind. Each change reads the whole file, edits the list in
 * memory and saves it whole.
 */
#include "platform_sdk/login_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace OrvoSdk {

namespace fs = std::filesystem;
using Varnok::Engine::Log;

namespace {

int64_t SystemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool ParseNumber(std::string_view text, int64_t& out) {
  // The whole text has to be used up, so "12a", an empty field and a number too large for int64_t
  // are all refused; a leading minus is accepted.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// A period whose logout time is not known ends at the later of one second
// after its login and ten seconds ago.
void CloseOpenPeriod(ReportPeriod& p, int64_t nowSeconds) {
  // With now at 1500, a login at 1000 gets the logout 1490 and a login at 1495 gets 1496, so the
  // filled-in end comes after the login.
  if (p.logout == 0) p.logout = std::max(p.login + 1, nowSeconds - 10);
}

}  // namespace

LoginReport::LoginReport()
    : nowMs(&SystemNowMs),
      online(&Varnok::Engine::Application::InternetReachable),
      fallbackDirectory(Varnok::Engine::Application::PersistentDataPath()) {}

std::string LoginReport::FilePath() const { return (fs::path(_persistentPath) / kRelativePath).string(); }

std::string LoginReport::Format(const std::vector<ReportPeriod>& periods) {
  std::string out;
  for (const ReportPeriod& p : periods) out += fmt::format("{0}.{1}.{2}\n", p.id, p.login, p.logout);
  return out;
}

std::vector<ReportPeriod> LoginReport::Parse(const std::string& text) {
  std::vector<ReportPeriod> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Accepts files with Windows line ends, whose carriage return would otherwise make the last
    // number invalid.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Without a first dot b is npos as well, so the one test of b below covers both missing dots.
    size_t a = line.find('.'), b = a == std::string::npos ? a : line.find('.', a + 1);
    ReportPeriod p;
    std::string_view l(line);
    if (b == std::string::npos || !ParseNumber(l.substr(0, a), p.id) || !ParseNumber(l.substr(a + 1, b - a - 1), p.login) ||
        !ParseNumber(l.substr(b + 1), p.logout)) {
      Log::Warning(fmt::format("login report: dropped a line that is not '<id>.<login>.<logout>': '{}'", line));
      continue;
    }
    out.push_back(p);
  }
  return out;
}

// The first file that can be read wins, even if no line in it is valid: that gives an empty list,
// while nullopt means that no file could be read.
std::optional<std::vector<ReportPeriod>> LoginReport::ReadPeriods() const {
  std::vector<fs::path> candidates{fs::path(_persistentPath) / kRelativePath};
  if (!fallbackDirectory.empty() && fs::path(fallbackDirectory) != fs::path(_persistentPath))
    candidates.push_back(fs::path(fallbackDirectory) / kRelativePath);
  for (const fs::path& file : candidates) {
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    auto bytes = Varnok::Engine::ReadWholeFile(file.string());
    if (!bytes) {
      Log::Warning("login report: cannot read " + file.string());
      continue;
    }
    return Parse(std::string(bytes->begin(), bytes->end()));
  }
  return std::nullopt;
}

void LoginReport::Save(const std::vector<ReportPeriod>& periods) {
  const std::string text = Format(periods);
  std::string why;
  if (!Varnok::Engine::WriteFileAtomically(FilePath(), std::string_view(text), &why))
    Log::Error("login report not written: " + why);
}

void LoginReport::Delete() {
  if (!Varnok::Engine::DeleteFileIfExists(FilePath())) Log::Error("login report: cannot delete " + FilePath());
}

void LoginReport::Enable(std::string directory, std::string pid) {
  _persistentPath = std::move(directory);
  _pid = std::move(pid);
  _enableLoginReport = true;
  Write(false);
}

void LoginReport::Write(bool logout) {
  const int64_t ms = nowMs();
  const int64_t now = ms / 1000;
  // Restarts the 30-second count, so the first update by Tick comes a full interval after this
  // write.
  _reportStartTime = now;
  _started = !logout;
  std::optional<std::vector<ReportPeriod>> periods = ReadPeriods();

  if (online()) {
    if (periods) {
      for (ReportPeriod& p : *periods) {
        CloseOpenPeriod(p, now);
        // A login time of 0 marks a period begun online, whose login record went out at its start,
        // so only the logout is due. A period begun offline has its login time on file and gets
        // both records.
        if (send && p.login != 0) send("login", p.id, p.login);
        if (send) send("logout", p.id, p.logout);
      }
      if (logout) {
        Delete();
        return;
      }
    }
    // Saved before the login record is sent, with login 0 so that the next online write does not
    // send that record a second time.
    Save({ReportPeriod{ms, 0, 0}});
    if (logout) return;
    if (send) send("login", ms, 0);
    return;
  }

  if (periods) {
    // Closing the newest period is enough, because this step runs each time before another one is
    // appended.
    if (!periods->empty()) CloseOpenPeriod(periods->back(), now);
    if (logout) return;
    // The real login time is stored because no record could be sent; the next online write sends
    // it.
    periods->push_back(ReportPeriod{ms, now, 0});
    Save(*periods);
    return;
  }
  if (logout) return;
  Save({ReportPeriod{ms, now, 0}});
}

void LoginReport::Tick() {
  if (!_enableLoginReport || !_started) return;
  const int64_t now = nowMs() / 1000;
  // Reads and writes the file at most once per interval, although Tick runs every frame.
  if (now - _reportStartTime < kUpdateSeconds) return;
  _reportStartTime = now;
  std::vector<ReportPeriod> periods = ReadPeriods().value_or(std::vector<ReportPeriod>{});
  if (periods.empty()) return;
  periods.back().logout = now;
  Save(periods);
}

}  // namespace OrvoSdk
