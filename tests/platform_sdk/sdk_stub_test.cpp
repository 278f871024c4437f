// The development SDK library against the development backend.
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "backend/crypto/crypto.h"
#include "devserver/devserver_process.h"
#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/orvo_sdk_social_platform.h"
#include "platform_sdk/platform.h"
#include "platform_sdk/sdk_settings.h"
#include "tests/support/test_world.h"

#ifndef VARNOK_DEVSERVER_PATH
#error "VARNOK_DEVSERVER_PATH must name the varnok-devserver executable"
#endif

namespace Varnok::Testing {
namespace {

using nlohmann::json;
using OrvoSdk::OrvoSdkClient;
using OrvoSdk::Platform;

// Start has to run before the other helpers are used: until then server and client are null.
// Callers wrap it in ASSERT_NO_FATAL_FAILURE because a failed ASSERT inside it returns from Start
// alone, not from the test.
class SdkStubTest : public TestWorld {
 protected:
  void Start(std::vector<std::string> flags = {}) {
    server = std::make_unique<DevServer::DevServerProcess>(VARNOK_DEVSERVER_PATH,
                                                           (SourceDir() / "content/backend").string(), flags);
    ASSERT_TRUE(server->Ok()) << server->Error();
    // The server comes first because its origin is known only once it runs. Setting values are
    // JSON text, so dump() adds the quotes that the literals below spell out.
    Engine::Settings::Set("sdk.backend", json(server->Origin()).dump());
    Engine::Settings::Set("sdk.uid", "\"tester\"");
    Engine::Settings::Set("sdk.token", "\"token-1\"");
    Platform::Load(OrvoSdk::SdkSettings::FromSettings().library);
    client = OrvoSdkClient::Instance();
  }
  // Frames until `done`, giving the SDK's transfers a moment between them.
  bool Pump(const std::function<bool()>& done, int frames = 1500) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // default 1500 frames sleep 2 ms each, which gives a transfer at least 3 seconds before the
    // wait gives up.
    for (int i = 0; i < frames && !done(); ++i) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  json Inspect() { return json::parse(server->Fetch("/dev/sdk")); }
  // Init and login; the login notice's text.
  std::string SignIn() {
    bool inited = false;
    client->Init([&](const std::string&) { inited = true; });
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. If no login notice comes, the caller gets an empty string.
    EXPECT_TRUE(Pump([&] { return inited; }));
    std::optional<std::string> answer;
    client->Login([&](const std::string& r) { answer = r; });
    EXPECT_TRUE(Pump([&] { return answer.has_value(); }));
    return answer.value_or("");
  }

  std::unique_ptr<DevServer::DevServerProcess> server;
  OrvoSdkClient* client = nullptr;
};

TEST_F(SdkStubTest, SignsInTheDevelopmentAccountAndRelaysItsComplianceCalls) {
  ASSERT_NO_FATAL_FAILURE(Start({"--sdk-minors", "--sdk-allowance", "60"}));
  bool inited = false;
  client->Init([&](const std::string&) { inited = true; });
  // Notices come only from the frame's tickLoop, on its thread.
  std::thread([] { Platform::tickLoop(); }).join();
  // The other thread was joined first, so its tick has fully run and still delivered nothing; the
  // Pump below shows that the notice was kept for the frame.
  EXPECT_FALSE(inited);
  ASSERT_TRUE(Pump([&] { return inited; }));

  std::optional<std::string> answer;
  client->Login([&](const std::string& r) { answer = r; });
  ASSERT_TRUE(Pump([&] { return answer.has_value(); }));
  json login = json::parse(*answer);
  EXPECT_EQ(login["errornu"], "0");
  EXPECT_EQ(login["uid"], "tester");
  EXPECT_EQ(login["isAdult"], "0");
  EXPECT_FALSE(login.contains("token"));  // the SDK's session stays inside the SDK
  EXPECT_EQ(client->GetUid(), "tester");
  EXPECT_EQ(OrvoSdk::OrvoSdkSocialPlatform::Instance().LocalUser().GetUserName(), "游客tester");

  // The agreement version follows every sign-in; its pages open in the browser.
  std::vector<std::string> opened;
  Engine::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
  // Inspect shows what the backend has recorded, which says nothing yet of the client having
  // handled the answer, so one more frame runs before the pages are opened.
  ASSERT_TRUE(Pump([&] { return Inspect()["calls"].size() >= 2; }));
  Step();
  client->CheckUserAggrement("userAgree");
  client->CheckUserAggrement("privacy");
  // The handler holds a reference to the local `opened`, so it must be removed before the test
  // ends.
  Engine::Application::SetOpenURLHandler(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{server->Origin() + "/sdk/agreement/user",
                                              server->Origin() + "/sdk/agreement/privacy"}));

  std::string identity;
  client->TryIDVerification([&](const std::string& r) { identity = r; });
  ASSERT_TRUE(Pump([&] { return !identity.empty(); }));
  // Here isAdult is a number, while the login notice above carries it as the string "0".
  EXPECT_EQ(json::parse(identity)["data"]["isAdult"], 0);

  client->AntiAddiction();
  ASSERT_TRUE(Pump([&] { return client->RequestedAntiAddition(); }));
  // The 60 is the value passed with --sdk-allowance when the server was started.
  EXPECT_EQ(json::parse(client->GetAntiAddictionReturnValue())["limit_time"], 60);
  EXPECT_TRUE(client->GetAntiAddictionTimer().IsRunning());

  // The login report: a new period is announced, and the sign-out sends its end.
  Engine::Application::SetInternetReachableOverride(true);
  client->EnableLoginReport(TempDir().string(), "player-1");
  ASSERT_TRUE(Pump([&] { return Inspect()["reports"].size() == 1; }));
  std::ifstream in(TempDir() / "AndroidChina/Login");
  std::string line;
  std::getline(in, line);
  // The period is the text before the first dot of the file's first line: "12.34" would give "12",
  // and a line without a dot is taken whole. The report must carry the hash of that text as its
  // session id, not the text itself.
  const std::string period = line.substr(0, line.find('.'));
  json first = Inspect()["reports"][0];
  EXPECT_EQ(first["action"], "login");
  EXPECT_EQ(first["pid"], "player-1");
  EXPECT_EQ(first["behaviortime"], "");
  EXPECT_EQ(first["sessionid"], Varnok3::Crypto::ComputeHash(Varnok3::AsBytes(period)));

  bool loggedOut = false;
  client->SetLogoutDefaultCallback([&] { loggedOut = true; });
  // No callback is passed here, so the default one set just above is what reports the sign-out.
  // The wait also covers the second report, which need not arrive in the same frame as the
  // callback.
  client->Logout(nullptr);
  ASSERT_TRUE(Pump([&] { return loggedOut && Inspect()["reports"].size() == 2; }));
  EXPECT_EQ(Inspect()["reports"][1]["action"], "logout");
  EXPECT_FALSE(client->GetUid());
  EXPECT_FALSE(std::filesystem::exists(TempDir() / "AndroidChina/Login"));
  // The override was set through a static call and would outlast this test, so it is taken off
  // again.
  Engine::Application::SetInternetReachableOverride(std::nullopt);
}

TEST_F(SdkStubTest, AWrongTokenOrAnUnreachableServiceLeavesTheUserSignedOut) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(json::parse(SignIn())["uid"], "tester");
  client->Logout(nullptr);
  ASSERT_TRUE(Pump([&] { return !client->GetUid(); }));

  // The account keeps its first token; web calls without a session are refused.
  Engine::Settings::Set("sdk.token", "\"another\"");
  // The library stays loaded from Start, so the changed token is handed over anew: first to the
  // environment, then through another initSDK.
  OrvoSdk::SdkSettings::FromSettings().ExportToEnvironment();
  Platform::initSDK("", &OrvoSdkClient::OnCallBack);
  json refused = json::parse(SignIn());
  EXPECT_EQ(refused["errornu"], "1002");
  EXPECT_FALSE(client->GetUid());
  EXPECT_FALSE(OrvoSdk::OrvoSdkSocialPlatform::Instance().LocalUser().IsAuthenticated());
  std::string identity;
  client->TryIDVerification([&](const std::string& r) { identity = r; });
  ASSERT_TRUE(Pump([&] { return !identity.empty(); }));
  EXPECT_EQ(json::parse(identity)["errornu"], "401");

  server->Stop();
  // SignIn still expects the init notice, so with the server stopped it is only the login that
  // fails.
  json unreachable = json::parse(SignIn());
  EXPECT_EQ(unreachable["errornu"], "-2");
  EXPECT_NE(unreachable["errordesc"].get<std::string>().find("cannot reach the SDK service at " + server->Origin()),
            std::string::npos);
}

}  // namespace
}  // namespace Varnok::Testing
