/*
 * Checks how login periods are kept on file as "<id>.<login>.<logout>" lines and passed to a send
 * callback once there is a connection. The fixture supplies the clock, the online state and the
 * sender, so a test changes a field, calls Enable, Write or Tick, and then compares the sent list
 * and the file's exact text. An id is the clock in milliseconds when the period began, the two
 * times are in seconds, and a logout of 0 marks a period still open.
 */
#include "platform_sdk/login_report.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;
using OrvoSdk::LoginReport;

class LoginReportTest : public TestWorld {
 protected:
  LoginReportTest() {
    // The callbacks read the fixture's fields when called, so a test can change the time or the
    // connection after Enable.
    report.nowMs = [this] { return nowMs; };
    report.online = [this] { return online; };
    report.fallbackDirectory = (TempDir() / "data").string();
    report.send = [this](const std::string& action, int64_t id, int64_t time) {
      sent.push_back(action + " " + std::to_string(id) + " " + std::to_string(time));
    };
  }
  fs::path Dir() const { return TempDir() / "reports"; }
  fs::path File() const { return Dir() / "AndroidChina/Login"; }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  LoginReport report;
  int64_t nowMs = 1'000'000'123;  // 1,000,000 s
  bool online = true;
  std::vector<std::string> sent;
};

TEST_F(LoginReportTest, OnlineThePeriodsOnFileAreSentAndANewPeriodStarts) {
  Write(File(), "111.999000.0\n222.999500.999600\n");
  report.Enable(Dir().string(), "player-1");
  EXPECT_EQ(sent, (std::vector<std::string>{"login 111 999000", "logout 111 999990",  // open: now - 10
                                            "login 222 999500", "logout 222 999600", "login 1000000123 0"}));
  // A period begun online is stored with login time 0; begun offline, as in the next test, it
  // carries the real second.
  EXPECT_EQ(Read(File()), "1000000123.0.0\n");
  EXPECT_TRUE(report.IsStarted());

  // A period opened a moment ago ends one second after its login.
  sent.clear();
  Write(File(), "333.999995.0\n");
  nowMs += 2000;
  report.Write(true);
  // The clock stands at 1000002 s, so now - 10 would be 999992, before the login at 999995. The
  // logout becomes login + 1, which is 999996.
  EXPECT_EQ(sent, (std::vector<std::string>{"login 333 999995", "logout 333 999996"}));
  EXPECT_FALSE(fs::exists(File()));  // sent at sign-out: nothing left on file
  EXPECT_FALSE(report.IsStarted());
}

TEST_F(LoginReportTest, OfflinePeriodsAreKeptForLaterAndASignOutWritesNothing) {
  online = false;
  Write(File(), "111.999000.0\n");
  report.Enable(Dir().string(), "p");
  EXPECT_TRUE(sent.empty());
  // The open period is closed at 1000000 - 10 = 999990 just as when online, but it stays on file
  // with the new one behind it.
  EXPECT_EQ(Read(File()), "111.999000.999990\n1000000123.1000000.0\n");

  const std::string before = Read(File());
  nowMs += 60'000;
  report.Write(true);
  // Sixty seconds have passed, yet an offline sign-out does not bring the last logout time up to
  // date.
  EXPECT_EQ(Read(File()), before);

  // Without a file: a first period with its login time; nothing at sign-out.
  fs::remove(File());
  report.Write(true);
  EXPECT_FALSE(fs::exists(File()));
  report.Write(false);
  EXPECT_EQ(Read(File()), "1000060123.1000060.0\n");
}

TEST_F(LoginReportTest, TheNewestLogoutTimeIsUpdatedEveryThirtySeconds) {
  online = false;
  report.Enable(Dir().string(), "p");
  const std::string first = Read(File());
  nowMs += 29'000;
  report.Tick();
  EXPECT_EQ(Read(File()), first);
  nowMs += 1'000;
  report.Tick();
  // The first update comes at exactly 30 s: 1000000 + 30. At 29 s the file was still untouched.
  EXPECT_EQ(Read(File()), "1000000123.1000000.1000030\n");
  nowMs += 30'000;
  report.Tick();
  EXPECT_EQ(Read(File()), "1000000123.1000000.1000060\n");
  report.Write(true);  // signed out: no more updates
  nowMs += 60'000;
  report.Tick();
  EXPECT_EQ(Read(File()), "1000000123.1000000.1000060\n");
}

TEST_F(LoginReportTest, AReportKeptInTheDataDirectoryIsReadAndDamagedLinesAreDropped) {
  // This is the fallback directory. The last two lines lack the three numeric fields, so just the
  // first period is sent.
  Write(TempDir() / "data/AndroidChina/Login", "111.999000.999100\nnot a line\n1.2\n");
  report.Enable(Dir().string(), "p");
  EXPECT_EQ(sent, (std::vector<std::string>{"login 111 999000", "logout 111 999100", "login 1000000123 0"}));
  // The new period goes to the directory given to Enable, not to the one the old report was read
  // from.
  EXPECT_EQ(Read(File()), "1000000123.0.0\n");
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "dropped a line that is not '<id>.<login>.<logout>': 'not a line'"));
}

}  // namespace
}  // namespace Varnok::Testing
