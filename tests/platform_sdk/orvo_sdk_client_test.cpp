/*
 * Runs the SDK client against a fake that records outgoing calls as text and holds incoming
 * notices until the next frame. A test therefore makes a call, queues the answer with Notify, runs
 * Step and then looks at callbacks, client state and recorded calls. The number given to Notify
 * selects what is answered: 1 for Init, 2 for Login, 8 for a logout, 5 for version information,
 * and 150, 1100 and 1200 for the web requests of the same number. The client remembers its
 * sign-in, so tests that need another account log out first. The social platform's user is read
 * from that same sign-in.
 */
#include "engine/input/application_events.h"
#include "platform_sdk/orvo_sdk_client.h"

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/social/social_platform.h"
#include "platform_sdk/orvo_sdk_social_platform.h"
#include "tests/support/fake_sdk.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using Engine::LogLevel;
using OrvoSdk::OrvoSdkClient;
using OrvoSdk::OrvoSdkSocialPlatform;

// The identity fields come back in the anti-addiction request below, where the uid is sent as
// "pid".
constexpr const char* kSignedIn = R"({"errornu":"0","uid":"u-1","isAdult":"0","idcardStatus":"1","isFastUser":"0","idcardInfo":"x"})";

class OrvoSdkClientTest : public TestWorld {
 protected:
  OrvoSdkClientTest() {
    // The fake is put in place before the client is first asked for. The sdk member is bound
    // before this body runs, so the reference from Get has to stay valid across Install.
    FakeSdk::Install();
    client = OrvoSdkClient::Instance();
  }
  FakeSdk& sdk = FakeSdk::Get();
  OrvoSdkClient* client = nullptr;

  // Signs in through the fake: init, login, both notices delivered.
  void SignIn(const char* notice = kSignedIn) {
    // Safe to repeat within a test: a second Init is answered without the SDK. Login is too while
    // an account is remembered, so a change of account needs Logout first.
    client->Init(nullptr);
    sdk.Notify(1, "{}");
    Step();
    client->Login(nullptr);
    sdk.Notify(2, notice);
    Step();
  }
};

TEST_F(OrvoSdkClientTest, NoticesArriveOnlyInsideTheFrameAndLoginAnswersFromMemoryUntilLogout) {
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(OrvoSdkClient::Instance(), client);
  EXPECT_EQ(client->GetSceneObject()->GetName(), "OrvoSdkClient");
  EXPECT_EQ(client->GetSceneObject()->GetScene(), &engine().PersistentScene());

  std::vector<std::string> answers;
  client->Init([&](const std::string& r) { answers.push_back("init " + r); });
  EXPECT_EQ(sdk.Calls("initSDK"), std::vector<std::string>{"initSDK "});  // the client passes empty settings
  sdk.Notify(1, "{\"errornu\":\"0\"}");
  // Notify alone runs no callback; the answer appears after Step.
  EXPECT_TRUE(answers.empty());
  Step();
  ASSERT_EQ(answers, std::vector<std::string>{"init {\"errornu\":\"0\"}"});
  client->Init([&](const std::string& r) { answers.push_back("again " + r); });  // already initialised
  // Answered within the call, with a fixed text instead of the SDK's earlier answer, and without
  // another initSDK.
  EXPECT_EQ(answers.back(), std::string("again ") + OrvoSdkClient::kInitDone);
  EXPECT_EQ(sdk.Calls("initSDK").size(), 1u);

  client->Login([&](const std::string& r) { answers.push_back("login " + r); });
  sdk.Notify(2, kSignedIn);
  Step();
  EXPECT_EQ(answers.back(), std::string("login ") + kSignedIn);
  EXPECT_EQ(client->GetUid(), "u-1");
  // Each login notice asks for the agreement version.
  EXPECT_EQ(sdk.Calls("web 1200"), std::vector<std::string>{"web 1200 helper/getagreeversion "});

  client->Login([&](const std::string& r) { answers.push_back("again " + r); });
  // Login repeats the stored notice word for word within the call; the count below shows that the
  // SDK was not asked.
  EXPECT_EQ(answers.back(), std::string("again ") + kSignedIn);
  EXPECT_EQ(sdk.Calls("login").size(), 1u);

  int defaultActions = 0;
  client->SetLogoutDefaultCallback([&] { ++defaultActions; });
  client->Logout([&](const std::string&) { answers.push_back("logout callback"); });
  sdk.Notify(8, "{}");
  Step();
  EXPECT_EQ(defaultActions, 1);
  EXPECT_NE(answers.back(), "logout callback");  // the default action runs instead
  // The logout also drops the remembered answer, which is why the next Login reaches the SDK
  // again.
  EXPECT_FALSE(client->GetUid());
  client->Login(nullptr);
  EXPECT_EQ(sdk.Calls("login").size(), 2u);
}

TEST_F(OrvoSdkClientTest, ANoticeWithNoCallbackWaitingStillDoesTheRestAndAFailedLoginIsNotKept) {
  client->Init(nullptr);
  sdk.Notify(1, "{}");
  // Both notices wait for the same frame, so the login is handled right after the init, in one
  // Step.
  sdk.Notify(2, kSignedIn);  // nobody asked
  Step();
  EXPECT_TRUE(client->IsInited());
  EXPECT_EQ(client->GetUid(), "u-1");
  EXPECT_EQ(sdk.Calls("web 1200").size(), 1u);

  // A sign-in that gave no account (or no JSON) clears the Uid, and the
  // next Login asks the SDK again instead of repeating the failure.
  for (const char* failed : {R"({"errornu":"1002","errordesc":"wrong token"})", "not json"}) {
    SCOPED_TRACE(failed);
    // No logout notice follows: the call itself is enough to make the next Login ask the SDK
    // instead of answering from memory.
    client->Logout(nullptr);
    std::string answer;
    client->Login([&](const std::string& r) { answer = r; });
    // Counted after the first Login, so the one extra call expected below can come only from the
    // Login that follows the failure.
    const size_t asked = sdk.Calls("login").size();
    sdk.Notify(2, failed);
    Step();
    EXPECT_EQ(answer, failed);
    EXPECT_FALSE(client->GetUid());
    client->Login(nullptr);
    EXPECT_EQ(sdk.Calls("login").size(), asked + 1);
  }
}

TEST_F(OrvoSdkClientTest, FailingAndUnknownNoticesAreLoggedAndTheNextOnesStillArrive) {
  SignIn();
  sdk.Notify(1200, "not json");
  sdk.Notify(42, "{}");
  // Queued behind two notices that fail in the same frame; its address arriving shows that the
  // queue is worked through to the end.
  sdk.Notify(5, R"({"errornu":"0","base":{"is_force":0,"package":{"packageUrl":"http://store/page"}}})");
  Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "---sdkCallBack---Exception =not JSON"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Unexpected callback type 42"));
  EXPECT_EQ(client->GetAppStoreURL(), "http://store/page");

  client->GetVersionInfo(3, 1);
  EXPECT_EQ(sdk.Calls("version"), std::vector<std::string>{R"(version {"packageVersion":"3.1.0","scriptVersion":"1.0.0"})"});
  // The address from the earlier notice is cleared when the query is sent, not when its answer
  // comes.
  EXPECT_EQ(client->GetAppStoreURL(), "");
  sdk.Notify(5, R"({"errornu":"0","base":{"package":{}}})");  // no address: stays empty
  Step();
  EXPECT_EQ(client->GetAppStoreURL(), "");
}

TEST_F(OrvoSdkClientTest, TheAntiAddictionTimerCountsAtMostOneSecondAFrameAndQueriesOncePerAnswer) {
  SignIn();
  client->AntiAddiction();
  ASSERT_EQ(sdk.Calls("web 1100").size(), 1u);
  EXPECT_EQ(sdk.Calls("web 1100")[0],
            R"(web 1100 addiction/getaddiction {"idcardInfo":"x","idcardStatus":"1","isAdult":"0","isFastUser":"0","limit_time":"0","pid":"u-1","serverid":"3500001"})");
  // Sending the query does not count as requested; the flag waits for the answer.
  EXPECT_FALSE(client->RequestedAntiAddition());
  sdk.Notify(1100, R"({"errornu":"0","type":1,"limit_time":60,"replay_time":0})");
  Step();
  EXPECT_TRUE(client->RequestedAntiAddition());
  EXPECT_EQ(client->GetAntiAddictionReturnValue(), R"({"errornu":"0","type":1,"limit_time":60,"replay_time":0})");
  EXPECT_EQ(client->GetAntiAddictionReturnValue(), "");  // once per answer

  const auto& timer = client->GetAntiAddictionTimer();
  EXPECT_TRUE(timer.IsRunning());
  // The Step that delivered the answer may already have counted some time, so the checks below use
  // differences from this value.
  const float start = timer.OnlineTime();
  engine().Tick(5.0);  // a stalled frame counts one second
  EXPECT_FLOAT_EQ(timer.OnlineTime() - start, 1.0f);
  while (timer.OnlineTime() - start < 59.0f - 1e-3f) engine().Tick(0.5);
  EXPECT_EQ(sdk.Calls("web 1100").size(), 1u);
  // The stalled frame gave 1 s and 116 half-second ticks brought it to 59 s without a new query.
  // These two ticks reach the 60 s allowance. The small tolerance in the loop keeps float rounding
  // from adding a tick.
  engine().Tick(0.5);
  engine().Tick(0.5);
  ASSERT_EQ(sdk.Calls("web 1100").size(), 2u);  // 60 s of counted play
  EXPECT_NE(sdk.Calls("web 1100")[1].find(R"("limit_time":"60")"), std::string::npos);
  // Another 200 s, more than three times the allowance, without a repeated query.
  for (int i = 0; i < 400; ++i) engine().Tick(0.5);
  EXPECT_EQ(sdk.Calls("web 1100").size(), 2u);  // not again before the next answer

  // An answer with no allowance (or a negative one) stops the timer; type 2
  // takes "replay_time".
  struct Case {
    const char* answer;
    bool runs;
  };
  // The first case has a limit_time of 0 but runs on its replay_time of 30, since type 2 reads
  // that field.
  for (Case c : {Case{R"({"type":2,"limit_time":0,"replay_time":30})", true},
                 Case{R"({"type":1,"limit_time":0})", false}, Case{R"({"type":1,"limit_time":-5})", false}}) {
    SCOPED_TRACE(c.answer);
    sdk.Notify(1100, c.answer);
    Step();
    EXPECT_EQ(timer.IsRunning(), c.runs);
    const size_t sent = sdk.Calls("web 1100").size();
    // 100 s of play passes the 30 s allowance, so a running timer sends one query and then waits;
    // a stopped one sends none.
    for (int i = 0; i < 200; ++i) engine().Tick(0.5);
    EXPECT_EQ(sdk.Calls("web 1100").size(), sent + (c.runs ? 1 : 0));
  }
}

TEST_F(OrvoSdkClientTest, AChannelWithoutIdentityFactsHasNoAntiAddictionAndTandryChannelsSendTheRecord) {
  SignIn(R"({"uid":"u-2"})");
  client->AntiAddiction();
  EXPECT_TRUE(sdk.Calls("web 1100").empty());
  // With no identity fields in the notice nothing is sent, yet the flag is set at once, so code
  // waiting for it is not held up.
  EXPECT_TRUE(client->RequestedAntiAddition());

  sdk.channel = "MJtap";
  EXPECT_TRUE(client->IsTandryChannel());
  // Queued before the request is made, which works because nothing is delivered until Step, when
  // the callback is already registered.
  sdk.Notify(150, R"({"errornu":"0","data":{"isAdult":1,"idcardStatus":2,"is_fastreg":1}})");
  std::string identity;
  client->TryIDVerification([&](const std::string& r) { identity = r; });
  EXPECT_EQ(sdk.Calls("web 150"), std::vector<std::string>{R"(web 150 platform/getPlatformUserInfo {"xpid":"u-2"})"});
  Step();
  EXPECT_NE(identity.find("is_fastreg"), std::string::npos);
  EXPECT_TRUE(client->IsFastUserAccount());
  client->AntiAddiction();
  // The values come from the identity record, not from the sign-in: isAdult and idcardStatus turn
  // into strings, while is_fastreg is sent as the number isFastUser. The comparison is on exact
  // text, so field order matters too.
  EXPECT_EQ(sdk.Calls("web 1100"),
            std::vector<std::string>{
                R"(web 1100 addiction/getaddiction {"pid":"u-2","serverid":"3500001","isAdult":"1","idcardStatus":"2","limit_time":0,"isFastUser":1})"});

  client->CheckUserAggrement("userAgree");
  EXPECT_EQ(sdk.Calls("function"), std::vector<std::string>{R"(function openAgreement {"type":"userAgree"})"});
}

TEST_F(OrvoSdkClientTest, ALogoutDuringASceneLoadQuitsOnlyOnTwoChannels) {
  SignIn();
  struct Case {
    const char* channel;
    bool quits;
  };
  for (Case c : {Case{"4399phone", true}, Case{"yingyongbao", true}, Case{"dev", false}, Case{"gwphone", false}}) {
    SCOPED_TRACE(c.channel);
    // Clears the quit request left by the case before; without it "dev" would still see the one
    // from "yingyongbao".
    Engine::ApplicationEvents::Reset();
    sdk.channel = c.channel;
    int defaultActions = 0;
    // The callback refers to this case's own counter, so it has to be set again before a notice
    // arrives.
    client->SetLogoutDefaultCallback([&] { ++defaultActions; });
    client->UpdateLoadingSceneStatus(true);
    sdk.Notify(8, "{}");
    Step();
    EXPECT_EQ(Engine::Application::IsQuitRequested(), c.quits);
    // Quitting takes the place of the default action; the two do not both happen.
    EXPECT_EQ(defaultActions, c.quits ? 0 : 1);
    client->UpdateLoadingSceneStatus(false);
    sdk.Notify(8, "{}");
    Step();
    // The second notice adds one default action on every channel, giving 0 + 1 where the first one
    // quit and 1 + 1 elsewhere.
    EXPECT_EQ(defaultActions, c.quits ? 1 : 2);  // loading is over: the default action again
  }
}

TEST_F(OrvoSdkClientTest, TheSocialPlatformsUserIsTheSdkAccountNamedByItsFirstEightCharacters) {
  auto& user = OrvoSdkSocialPlatform::Instance().LocalUser();
  EXPECT_FALSE(user.IsAuthenticated());
  // Starts as true so that the false below proves the callback ran, and ran within the call.
  bool answered = true;
  user.Authenticate([&](bool ok) { answered = ok; });
  EXPECT_FALSE(answered);

  struct Case {
    const char* uid;
    const char* name;
  };
  // The cut counts characters, not bytes: the third uid has ten characters of three UTF-8 bytes
  // each and keeps eight of them. Cutting at eight bytes would split its third character.
  for (Case c : {Case{"1234567890", "游客12345678"}, Case{"abc", "游客abc"},
                 Case{"玩家一二三四五六七八", "游客玩家一二三四五六"}, Case{"", "游客"}}) {
    SCOPED_TRACE(c.uid);
    // Without this, Login would answer from memory and the new uid would not be asked for.
    client->Logout(nullptr);
    SignIn((std::string(R"({"uid":")") + c.uid + "\"}").c_str());
    // Holds for the empty uid as well: a notice with an empty uid is still a sign-in, and the name
    // is then the bare prefix.
    EXPECT_TRUE(user.IsAuthenticated());
    EXPECT_EQ(user.GetId(), c.uid);
    EXPECT_EQ(user.GetUserName(), c.name);
  }
  user.Authenticate([&](bool ok, const std::optional<std::string>& message) { answered = ok && !message; });
  EXPECT_TRUE(answered);
  // The last notice had a uid but no isAdult field, and such an account counts as underage.
  EXPECT_TRUE(user.IsUnderage());
}

}  // namespace
}  // namespace Varnok::Testing
