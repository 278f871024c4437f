/*
 * Checks the account rules of the development backend by sending it request envelopes and reading
 * back what it stored. SetUp starts a server, a logger and a client; Send passes an envelope
 * through the client, and ErrorOf reduces the answer to its error code. Stored state is then
 * fetched as JSON from the /dev/players/ pages, so a test sees both the answer and its lasting
 * effect. Calls within a test build on one another, and an OrvoSdk account has to go through
 * SdkSignIn before a link or login with it is accepted.
 */
#include <nlohmann/json.hpp>

#include "backend/protocol/legacy_player_data.h"
#include "backend/protocol/protocol.h"
#include "logging/event_logger.h"
#include "tests/backend/backend_fixture.h"

namespace Varnok::Testing {
namespace {

using nlohmann::json;
using Varnok3::HttpClient;
using Varnok3Protocol::Request;
using Varnok3Protocol::Response;

// Force matters when another account holds the login: without it the link answers
// AccountOverwrite, with it the login moves to this player.
Request PlatformLink(const std::string& player, const std::string& id, bool force) {
  Request r;
  r.PlayerId = player;
  r.LinkPlatformRequest.emplace();
  r.LinkPlatformRequest->Platform = "OrvoSdk";
  r.LinkPlatformRequest->PlatformId = id;
  r.LinkPlatformRequest->PlatformName = "Player " + id;
  r.LinkPlatformRequest->Force = force;
  return r;
}

Request PlatformUnlink(const std::string& player, const std::string& id) {
  Request r;
  r.PlayerId = player;
  r.UnlinkPlatformRequest.emplace();
  r.UnlinkPlatformRequest->Platform = "OrvoSdk";
  r.UnlinkPlatformRequest->PlatformId = id;
  return r;
}

class DevServerTest : public BackendTest {
 protected:
  // A failed assertion inside StartServer returns from that function alone, so the wrapper is what
  // keeps SetUp from going on without a server.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    logger = SpawnLogger();
    client = SpawnClient();
  }
  // An empty string covers no answer, an answer without a LoginResponse and a missing id, so a
  // test can check for all three at once.
  std::string Login(const std::string& device) {
    auto r = Call(*client, DeviceLogin(device));
    return r && r->LoginResponse ? r->LoginResponse->PlayerId.value_or("") : "";
  }
  // Sent as the player the envelope names (RPCs carry the logger's user id).
  std::optional<Response> Send(const Request& r) {
    // An envelope without a player sets an empty user id, so the id of an earlier call does not
    // carry over into this one.
    logger->SetUserId(r.PlayerId.value_or(""));
    return Call(*client, r);
  }
  // Opens a development SDK session for the account, as the SDK's sign-in does.
  void SdkSignIn(const std::string& uid) {
    // A fatal failure in this helper ends the helper alone; the test stops too if it wraps the
    // call in ASSERT_NO_FATAL_FAILURE.
    json answer = json::parse(Server().Post("/sdk/login", json{{"uid", uid}, {"token", "t-" + uid}}.dump()), nullptr, false);
    ASSERT_EQ(answer.value("errornu", ""), "0") << answer.dump();
  }
  // The two bracketed texts keep an answer with no Error apart from no answer at all, and neither
  // can be mistaken for an error code.
  std::string ErrorOf(const Request& r) {
    auto answer = Send(r);
    return answer ? answer->Error.value_or("(null)") : "(no answer)";
  }
  HttpClient* client = nullptr;
  Varnok3::Logger* logger = nullptr;
};

TEST_F(DevServerTest, LinkingFollowsWhoOwnsTheLogin) {
  SdkSignIn("p1");
  SdkSignIn("p2");
  const std::string a = Login("device-a"), b = Login("device-b");
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  struct Step {
    Request request;
    const char* error;
  };
  // The order is part of the test, since each expected code depends on the links made so far. p1
  // goes to a, is forced over to b and is then unlinked, which leaves both accounts with just
  // their device login.
  const Step steps[] = {
      {PlatformLink("", "p1", false), "UnknownPlayer"},
      {PlatformLink(a, "p1", false), "OK"},
      {PlatformLink(a, "p1", false), "OK"},                    // already this account's
      {PlatformLink(a, "p2", false), "AccountAlreadyLinked"},  // one login of a kind
      {PlatformLink(b, "p1", false), "AccountOverwrite"},
      {PlatformUnlink(b, "p1"), "LoginNotFound"},
      {PlatformLink(b, "p1", true), "OK"},                     // forced: moves to b
      {PlatformUnlink(b, "p1"), "OK"},
  };
  // EXPECT lets the remaining steps run after a mismatch, and the request type in the message
  // helps to find the step.
  for (const Step& s : steps) EXPECT_EQ(ErrorOf(s.request), s.error) << s.request.GetRequestType();

  json playerA = json::parse(Server().Fetch("/dev/players/" + a));
  EXPECT_EQ(playerA["Logins"], json::parse(R"(["Android:device-a"])"));
  json playerB = json::parse(Server().Fetch("/dev/players/" + b));
  EXPECT_EQ(playerB["Logins"], json::parse(R"(["Android:device-b"])"));
  EXPECT_EQ(ErrorOf(PlatformUnlink(b, "device-b")), "LoginNotFound");  // wrong kind
}

TEST_F(DevServerTest, AnswersCarryTheLoginsAndAFailedCallChangesNothing) {
  SdkSignIn("p1");
  // p9 has a session too, so its refusal below comes from the account already having an OrvoSdk
  // login and not from a missing sign-in.
  SdkSignIn("p9");
  const std::string a = Login("device-a");
  auto linked = Send(PlatformLink(a, "p1", false));
  ASSERT_TRUE(linked && linked->LinkResponse);
  EXPECT_EQ(linked->LinkResponse->Logins, (std::vector<std::string>{"Android:device-a", "OrvoSdk:p1"}));

  // The platform login now signs in to the same account.
  Request platformLogin;
  platformLogin.LoginPlatformRequest.emplace();
  platformLogin.LoginPlatformRequest->Platform = "OrvoSdk";
  platformLogin.LoginPlatformRequest->PlatformId = "p1";
  // The envelope names no player, so the id in the answer has to come from looking up the login.
  auto login = Send(platformLogin);
  ASSERT_TRUE(login && login->LoginResponse);
  EXPECT_EQ(login->LoginResponse->PlayerId, a);
  EXPECT_EQ(login->LoginResponse->LoginId, "OrvoSdk:p1");

  // Generic requests of a refused envelope are not stored.
  Request refused = PlatformLink(a, "p9", false);
  refused.GenericRequests = {"lost"};
  EXPECT_EQ(ErrorOf(refused), "AccountAlreadyLinked");
  EXPECT_EQ(json::parse(Server().Fetch("/dev/players/" + a))["GenericRequests"], json::array());

  auto unlinked = Send(PlatformUnlink(a, "p1"));
  ASSERT_TRUE(unlinked && unlinked->UnlinkResponse);
  EXPECT_EQ(unlinked->UnlinkResponse->Logins, std::vector<std::string>{"Android:device-a"});
  // With p1 unlinked the device login is the last one left, and an account may not lose that.
  Request last;
  last.PlayerId = a;
  last.UnlinkDeviceRequest.emplace();
  last.UnlinkDeviceRequest->Device = "Android";
  last.UnlinkDeviceRequest->DeviceId = "device-a";
  EXPECT_EQ(ErrorOf(last), "LastLogin");
}

// An SDK account is taken only once it has signed in to the SDK's services.
TEST_F(DevServerTest, AnSdkLoginOrLinkNeedsAnOpenSdkSession) {
  Request sdkLogin;
  sdkLogin.LoginPlatformRequest.emplace();
  sdkLogin.LoginPlatformRequest->Platform = "OrvoSdk";
  sdkLogin.LoginPlatformRequest->PlatformId = "p7";
  // Create rules out AccountNotFound as the reason for the refusal: what stops this login is the
  // missing SDK session.
  sdkLogin.LoginPlatformRequest->Create = true;
  sdkLogin.GenericRequests = {"kept?"};
  const std::string a = Login("device-a");
  EXPECT_EQ(ErrorOf(sdkLogin), "LoginRefused");
  // Force does not get round the session check either.
  EXPECT_EQ(ErrorOf(PlatformLink(a, "p7", true)), "LoginRefused");
  EXPECT_EQ(json::parse(Server().Fetch("/dev/players/" + a))["Logins"], json::parse(R"(["Android:device-a"])"));
  EXPECT_EQ(json::parse(Server().Fetch("/dev/players/" + a))["GenericRequests"], json::array());

  // Signed in to the SDK, the same calls are taken.
  ASSERT_NO_FATAL_FAILURE(SdkSignIn("p7"));
  EXPECT_EQ(ErrorOf(PlatformLink(a, "p7", false)), "OK");
  // The link made just before decides the outcome: p7 now leads to account a, so no new account is
  // made although Create is set.
  auto login = Send(sdkLogin);
  ASSERT_TRUE(login && login->LoginResponse);
  EXPECT_EQ(login->LoginResponse->PlayerId, a);
  // Other platforms are not the SDK's to vouch for: their logins are taken as before.
  sdkLogin.LoginPlatformRequest->Platform = "GameCenter";
  EXPECT_EQ(ErrorOf(sdkLogin), "OK");
}

TEST_F(DevServerTest, NewAccountsKeepTheirLegacySaveStampedWithTheirIdAndServerTime) {
  Request login = DeviceLogin("device-l");
  login.LoginDeviceRequest->LegacyData = R"({"uid":"","un":"Ann","et":1,"tz":0})";
  login.LoginDeviceRequest->LocalTime = 100;
  auto answer = Call(*client, login);
  ASSERT_TRUE(answer && answer->LoginResponse);
  const std::string id = *answer->LoginResponse->PlayerId;
  json save = json::parse(answer->LoginResponse->LegacyData.value_or("null"));
  EXPECT_EQ(save["uid"], id);
  EXPECT_EQ(save["un"], "Ann");
  EXPECT_GT(save["et"].get<int64_t>(), 1600000000);
  // tz is the client's local time minus the stamped server time. With LocalTime 100 and an et of
  // 1700000000 it would be -1699999900.
  EXPECT_EQ(save["tz"].get<int64_t>(), 100 - save["et"].get<int64_t>());

  // Without Create an unknown login is refused and nothing is made.
  EXPECT_EQ(ErrorOf(DeviceLogin("nobody", false)), "AccountNotFound");
}

TEST_F(DevServerTest, ResetCopyAndDeleteActOnTheCallersAccount) {
  SdkSignIn("pb");
  const std::string a = Login("device-a"), b = Login("device-b");
  // The link request carries the save that b needs, so that the copy below has something to bring
  // over.
  Request withSave = PlatformLink(b, "pb", false);
  withSave.LinkPlatformRequest->LegacyData = R"({"un":"Bea"})";
  ASSERT_EQ(ErrorOf(withSave), "OK");

  Request copy;
  copy.PlayerId = a;
  copy.CopyPlayerRequest.emplace();
  copy.CopyPlayerRequest->OtherPlayerId = b;
  EXPECT_EQ(ErrorOf(copy), "OK");
  // LegacyData is stored as text, so it is compared with a string and not with a parsed object.
  EXPECT_EQ(json::parse(Server().Fetch("/dev/players/" + a))["LegacyData"], R"({"un":"Bea"})");
  copy.CopyPlayerRequest->OtherPlayerId = "missing";
  EXPECT_EQ(ErrorOf(copy), "UnknownPlayer");

  Request reset;
  reset.PlayerId = a;
  reset.ResetPlayerRequest.emplace();
  EXPECT_EQ(ErrorOf(reset), "OK");
  EXPECT_EQ(json::parse(Server().Fetch("/dev/players/" + a))["LegacyData"], "");

  Request erase;
  erase.PlayerId = a;
  erase.DeleteAccountRequest.emplace();
  EXPECT_EQ(ErrorOf(erase), "OK");
  EXPECT_EQ(Server().Fetch("/dev/players/" + a), "");
  EXPECT_EQ(ErrorOf(erase), "UnknownPlayer");
  // The device login went with the account: it makes a new one.
  EXPECT_NE(Login("device-a"), a);
}

TEST_F(DevServerTest, RpcsFromAnUnservedVersionAreRefusedWithTheVersionCode) {
  // The version is static state that outlasts a call, so it is set before each login. 4.0.0
  // differs in the major part, 3.0.9 shares the major but not the minor part, and 3.1.4 is served.
  Varnok3Protocol::Protocol::SetVersion("4.0.0");
  EXPECT_EQ(ErrorOf(DeviceLogin("device-v")), "InvalidMajorVersion");
  Varnok3Protocol::Protocol::SetVersion("3.0.9");
  EXPECT_EQ(ErrorOf(DeviceLogin("device-v")), "InvalidMinorVersion");
  Varnok3Protocol::Protocol::SetVersion("3.1.4");
  EXPECT_EQ(ErrorOf(DeviceLogin("device-v")), "OK");
}

}  // namespace
}  // namespace Varnok::Testing
