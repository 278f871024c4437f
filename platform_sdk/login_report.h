#pragma once
// LoginReport: the login behaviour report the regional rules ask for. The
// text file "AndroidChina/Login" under the report directory holds one line
// per play period, "<period id>.<login>.<logout>" (Unix milliseconds at the
// period's start, then Unix seconds; 0 while unknown). When the device is
// online, the periods on file are sent as "login" and "logout" records and
// a new period starts; offline they are kept for later. While the report
// runs, the newest period's logout time is brought up to date every 30 s.
// The file is always replaced whole and atomically.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace OrvoSdk {

struct ReportPeriod {
  int64_t id = 0;      // Unix milliseconds at its start
  int64_t login = 0;   // Unix seconds, 0 when not known
  int64_t logout = 0;  // Unix seconds, 0 when not known
};

class LoginReport {
 public:
  static constexpr const char* kRelativePath = "AndroidChina/Login";
  static constexpr int64_t kUpdateSeconds = 30;

  // One record to send: "login" or "logout", the period id, the time (0: none).
  using Sender = std::function<void(const std::string& action, int64_t periodId, int64_t time)>;

  LoginReport();

  // Stores the report directory and the game player id, enables the
  // report and writes it once.
  void Enable(std::string directory, std::string pid);
  // Writes the report; `logout` for the write at sign-out, which also
  // stops the 30-second updates.
  void Write(bool logout);
  // Once a frame: the 30-second update of the newest logout time.
  void Tick();

  bool IsEnabled() const { return _enableLoginReport; }
  bool IsStarted() const { return _started; }
  const std::string& Pid() const { return _pid; }
  std::string FilePath() const;

  Sender send;
  // The clock (Unix milliseconds) and the network check; replaceable in tests.
  std::function<int64_t()> nowMs;
  std::function<bool()> online;
  // Where the report is read from when the report directory has none
  // (default: the persistent data directory).
  std::string fallbackDirectory;

  static std::string Format(const std::vector<ReportPeriod>& periods);
  // Lines that are not three whole numbers are dropped (and reported).
  static std::vector<ReportPeriod> Parse(const std::string& text);

 private:
  std::optional<std::vector<ReportPeriod>> ReadPeriods() const;
  void Save(const std::vector<ReportPeriod>& periods);
  void Delete();

  bool _enableLoginReport = false;
  bool _started = false;
  int64_t _reportStartTime = 0;  // Unix seconds
  std::string _persistentPath;   // the report directory
  std::string _pid;
};

}  // namespace OrvoSdk
