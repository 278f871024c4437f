// `varnok login` and `varnok account` as a user runs them against a
// development server: the stages printed, the exit codes, what is stored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "devserver/devserver_process.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

namespace fs = std::filesystem;

// The code stays -1 when the command could not be started or was ended by a signal, so it matches
// no exit code that a test expects.
struct CommandRun {
  int code = -1;
  std::string out;
};

class LoginCommandTest : public TestWorld {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(VARNOK_BINARY_DIR) / "app" / "varnok")) GTEST_SKIP() << "build the varnok target first";
  }
  // ASSERT_TRUE in a helper returns from the helper alone. Callers wrap this in
  // ASSERT_NO_FATAL_FAILURE so that the test itself stops when the server did not start.
  void Start(std::vector<std::string> flags = {}) {
    server = std::make_unique<DevServer::DevServerProcess>(VARNOK_DEVSERVER_PATH,
                                                           (SourceDir() / "content/backend").string(), flags);
    ASSERT_TRUE(server->Ok()) << server->Error();
  }
  CommandRun Varnok(const std::string& args, const std::string& backend = "") {
    // The values after --set carry their own double quotes inside the shell's single quotes. Runs
    // within one test share a data directory, so a later run finds the login cache an earlier one
    // stored, and the uid "cli" is what makes the login "OrvoSdk:cli". Error output is merged into
    // the captured text.
    std::string command = "cd '" + SourceDir().string() + "' && '" +
                          (fs::path(VARNOK_BINARY_DIR) / "app" / "varnok").string() + "' --set 'paths.persistentData=\"" +
                          (TempDir() / "data").string() + "\"' --set 'sdk.uid=\"cli\"' " + args +
                          (backend.empty() ? "" : " --backend " + backend) + " 2>&1";
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    // The pipe is read to its end before pclose waits for the child; waiting first could hang on a
    // child that still has output to write.
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  // Each line appears, in this order.
  static void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines) {
    // Each search begins behind the previous match, so other output may lie between two entries
    // but none may come early. Entries are substrings, not whole lines.
    size_t at = 0;
    for (const std::string& line : lines) {
      size_t found = out.find(line, at);
      ASSERT_NE(found, std::string::npos) << "'" << line << "' (in order) in:\n" << out;
      at = found + line.size();
    }
  }
  std::unique_ptr<DevServer::DevServerProcess> server;
};

TEST_F(LoginCommandTest, PrintsEachStageThroughGameLoadedOrFailsWithTheErrorCode) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CommandRun first = Varnok("login", server->Origin());
  EXPECT_EQ(first.code, 0) << first.out;
  ExpectInOrder(first.out, {"sdk: initialising", "sdk: ready", "sdk: signed in as cli",
                            "login: signing in with OrvoSdk:cli", "login: signed in as player ", "(new account)",
                            "content: checking for updates", "load: hot-update module (LibRuntime)",
                            "load: script archive (LuaRoot)", "load: language tables", "game loaded"});
  EXPECT_TRUE(fs::exists(TempDir() / "data" / "LoginCache"));

  // Same server and same data directory as the first run, so the login is repeated and the account
  // is now an existing one.
  CommandRun again = Varnok("login --existing", server->Origin());
  EXPECT_EQ(again.code, 0) << again.out;
  ExpectInOrder(again.out, {"login: signing in with OrvoSdk:cli", "(existing account)", "game loaded"});

  // The run stops at the SDK sign-in, before any backend login, because the SDK service is looked
  // up at the same address as the backend.
  CommandRun unreachable = Varnok("login", "http://127.0.0.1:1");
  EXPECT_EQ(unreachable.code, 1);
  ExpectInOrder(unreachable.out, {"sdk: sign-in failed: ", "cannot reach the SDK service at http://127.0.0.1:1",
                                  "error: SdkLoginFailed"});

  // The third line lacks its button. The comment line counts towards the reported number, and a
  // malformed answers file exits with 2, where a failed run exits with 1.
  std::ofstream(TempDir() / "answers.txt") << "# popup button\nPatchPopup Download\nPatchPopup\n";
  CommandRun bad = Varnok("login --input '" + (TempDir() / "answers.txt").string() + "'", server->Origin());
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("answers.txt:3: expected '<popup> <button>', got 'PatchPopup'"), std::string::npos) << bad.out;
}

TEST_F(LoginCommandTest, AccountLinksTheSdkAccountAndDeletesOnlyWhenConfirmed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  CommandRun link = Varnok("account link", server->Origin());
  EXPECT_EQ(link.code, 0) << link.out;
  ExpectInOrder(link.out, {"game loaded", "account: screen open", "account: answer OK",
                           "account: linked; logins: OrvoSdk:cli"});

  // With no answers file nobody presses a button: the run ends with an error and the stored login
  // stays.
  CommandRun unanswered = Varnok("account delete", server->Origin());
  EXPECT_EQ(unanswered.code, 1);
  ExpectInOrder(unanswered.out, {"popup: DeletePopup: Delete this account", "error: UnansweredPopup"});
  EXPECT_TRUE(fs::exists(TempDir() / "data" / "LoginCache"));

  // A comment may also follow an answer on its own line. This run repeats the deletion that the
  // unanswered popup held back above.
  std::ofstream(TempDir() / "answers.txt") << "DeletePopup Confirm   # yes, delete it\n";
  CommandRun deleted = Varnok("account delete --input '" + (TempDir() / "answers.txt").string() + "'", server->Origin());
  EXPECT_EQ(deleted.code, 0) << deleted.out;
  ExpectInOrder(deleted.out, {"popup: DeletePopup: pressing Confirm", "account: answer OK", "account: deleted"});
  EXPECT_FALSE(fs::exists(TempDir() / "data" / "LoginCache"));

  CommandRun usage = Varnok("account rename", server->Origin());
  EXPECT_EQ(usage.code, 2);
  EXPECT_NE(usage.out.find("ACTION must be 'link' or 'delete', got 'rename'"), std::string::npos) << usage.out;
}

TEST_F(LoginCommandTest, ABackendThatKeepsFailingEndsWithTimeoutErrorAndKeepsTheStoredFiles) {
  // So many failures outlast the retries, so the login has to end by its time-out.
  ASSERT_NO_FATAL_FAILURE(Start({"--fail-first", "100000"}));
  const fs::path cache = TempDir() / "data" / "LoginCache";
  // No run has created the data directory yet. The text is not a valid cache, which does not
  // matter here: the test compares the bytes afterwards to see that a failed login neither rewrote
  // nor removed the file.
  fs::create_directories(cache.parent_path());
  std::ofstream(cache, std::ios::binary) << "sealed bytes of an older login";
  CommandRun run = Varnok("login", server->Origin());
  EXPECT_EQ(run.code, 1);
  ExpectInOrder(run.out, {"login: signing in with OrvoSdk:cli", "login: failed: TimeoutError",
                          "popup: ErrorPopup: TimeoutError", "error: TimeoutError"});
  std::ifstream in(cache, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sealed bytes of an older login");
}

}  // namespace
}  // namespace Varnok::Testing
