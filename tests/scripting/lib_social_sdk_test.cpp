// API.Social on the platform SDK's social platform, and the SDK account
// functions of API.Misc, against a fake SDK.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/register_types.h"
#include "util/platform.h"
#include "tests/scripting/scripting_world.h"
#include "tests/support/fake_sdk.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Drives the social functions and the SDK account functions of API.Misc against a fake SDK that
// records calls and sends notices on demand. The fixture installs the fake before it initialises
// the client, since the client must find it there. A test then calls from Lua, lets the fake send
// a notice with Notify and steps a frame, after which the script's callback has its answer. What
// went the other way is read from the fake's list of calls.
class LibSocialSdk : public ScriptingWorld {
 protected:
  LibSocialSdk() {
    FakeSdk::Install();
    LoadArchive();
    OrvoSdk::OrvoSdkClient::Instance()->Init(nullptr);  // the fake delivers notices from here on
  }
  FakeSdk& sdk = FakeSdk::Get();
};

TEST_F(LibSocialSdk, StartSocialAnswersWithTheSdkAccountOnceSignedIn) {
  // Both callbacks add to `got`, so its order shows who answered when. StartSocial replies at once
  // with the platform name alone, while the login callback stays silent until the notice arrives.
  Run(R"(
    got = {}
    API.Social.StartSocial(function(...) got[#got + 1] = table.concat({ ... }, ',') end)
    API.Misc.OrvoSdkLogin(function(r) got[#got + 1] = 'login ' .. r end)
  )");
  EXPECT_EQ(Eval("return table.concat(got, ' | ')"), "OrvoSdk");
  // The notice carries the account; after the step the login callback has received this same JSON
  // text unchanged.
  sdk.Notify(2, R"({"uid":"abcdefghij"})");
  Step();
  // The same StartSocial call now also passes the user id and a display name, made of a fixed
  // prefix and the first eight characters of the id: "abcdefghij" gives "abcdefgh". The score
  // 12345678901 does not fit in 32 bits.
  Run(R"(
    API.Social.StartSocial(function(...) got[#got + 1] = table.concat({ ... }, ',') end)
    API.Social.ReportProgress('first-blood', 100, function(ok) got[#got + 1] = 'progress ' .. tostring(ok) end)
    API.Social.ReportScore('board', 12345678901, function(ok) got[#got + 1] = 'score ' .. tostring(ok) end)
    API.Social.ShowAchievementsUI()
    API.Social.ShowLeaderboardUI()
  )");
  EXPECT_EQ(Eval("return table.concat(got, ' | ')"),
            R"(OrvoSdk | login {"uid":"abcdefghij"} | OrvoSdk,abcdefghij,游客abcdefgh | progress true | score true)");
  EXPECT_THAT(ErrorOf("API.Social.ReportScore('board', 'many', nil)"),
              HasSubstr("bad argument #2 to 'API.Social.ReportScore' (number expected, got string)"));
}

TEST_F(LibSocialSdk, PlatformsChannelIsTheSdkClients) {
  // Registering the SDK types connects Platform to the client, so GetChannel then returns the
  // channel set on the fake.
  OrvoSdk::RegisterPlatformSdkTypes();
  sdk.channel = "MJtap";
  EXPECT_EQ(Platform::GetChannel(), "MJtap");
}

TEST_F(LibSocialSdk, TheMiscAccountFunctionsForwardToTheSdkClient) {
  sdk.channel = "dev";
  // RequestedOrvoSdkAntiAddition is asked before and after the request, because only the call
  // between them turns it to true. The return value stays empty there, as the channel has supplied
  // no identity facts.
  Run(R"(
    assert(API.Misc.GetDistributionChannel() == 'dev')
    assert(API.Misc.OrvoSdkGetUserCenterName() == 'centre')
    API.Misc.OrvoSdkEnterUserCenter()
    API.Misc.OrvoSdkPromptQuit()
    API.Misc.OrvoSdkUniversalUserCenter()
    API.Misc.OrvoSdkSendInfo('{"level":3}')
    API.Misc.OrvoSdkTryIDVerification(function(r) identity = r end)
    assert(API.Misc.RequestedOrvoSdkAntiAddition() == false)
    API.Misc.OrvoSdkAntiAddiction()   -- no identity facts from the channel: none applies
    assert(API.Misc.RequestedOrvoSdkAntiAddition() == true)
    assert(API.Misc.GetAntiAddictionReturnValue() == '')
    assert(API.Misc.OrvoSdkIsFasterUser() == false)
    API.Misc.OrvoSdkLoginFileCheck()
    API.Misc.OrvoSdkUserAgreementFileCheck()
  )");
  EXPECT_EQ(sdk.Calls("enterUserCenter").size(), 1u);
  EXPECT_EQ(sdk.Calls("onPressBack").size(), 1u);
  // The universal user centre goes out as a named function call with a JSON argument, while
  // SendInfo passes the script's text on as it is.
  EXPECT_EQ(sdk.Calls("function"), std::vector<std::string>{R"(function universalUserCenterFunction {"action":"upgrade"})"});
  EXPECT_EQ(sdk.Calls("info"), std::vector<std::string>{R"(info {"level":3})"});
  EXPECT_EQ(sdk.Calls("web 150").size(), 1u);
  // Uses the same number, 150, as the "web 150" call recorded above, so the notice answers the
  // identity request and its whole text reaches the callback.
  sdk.Notify(150, R"({"errornu":"0","data":{"isAdult":1}})");
  Step();
  EXPECT_EQ(Eval("return identity"), R"({"errornu":"0","data":{"isAdult":1}})");

  // The two file check functions show their effect only on disk, in a file each below the test's
  // own temporary directory.
  const auto dir = TempDir() / "data" / "Orvosdk";
  std::ifstream login(dir / "Login"), agreement(dir / "UserAgreement");
  std::string a, b;
  std::getline(login, a);
  std::getline(agreement, b);
  EXPECT_EQ(a, "logged in");
  EXPECT_EQ(b, "agreed both user agreement and privacy acknowledgement");
  // Nil is refused by the argument's name, `msg`, instead of being sent on.
  EXPECT_THAT(ErrorOf("API.Misc.OrvoSdkSendInfo(nil)"), HasSubstr("msg"));
}

}  // namespace
}  // namespace Varnok::Testing
