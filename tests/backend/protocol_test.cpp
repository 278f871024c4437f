/*
 * Checks the JSON messages exchanged with the backend, the version and player id rules, and the
 * text edits on old save data. A request is an envelope of optional sub-requests, and which of
 * them are present decides both its type and the JSON written. Version parts are static and shared
 * by the whole process, so the fixture resets them around each test. The save data functions work
 * on the JSON text itself and must leave unrelated members as they are.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/protocol/legacy_player_data.h"
#include "backend/protocol/messages.h"
#include "backend/protocol/protocol.h"

namespace Varnok3Protocol {
namespace {

using nlohmann::json;

// Protocol versions are process-wide: each test starts from the initial ones.
class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override { Protocol::SetVersion("3.1.4"); }
  void TearDown() override { Protocol::SetVersion("3.1.4"); }
};

TEST_F(ProtocolTest, RequestTypeIsTheFirstPresentMemberInDeclarationOrder) {
  // Each row adds one more typed member ahead of the ones before it.
  Request r;
  // With no typed member present the type falls back to "Generic".
  EXPECT_EQ(r.GetRequestType(), "Generic");
  r.CopyPlayerRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "CopyPlayer");
  r.ResetPlayerRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "ResetPlayer");
  r.DeleteAccountRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "DeleteAccount");
  r.UnlinkFacebookRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "UnlinkFacebook");
  r.UnlinkPlatformRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "UnlinkPlatform");
  r.UnlinkDeviceRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "UnlinkDevice");
  r.LinkFacebookRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "LinkFacebook");
  r.LinkPlatformRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "LinkPlatform");
  r.LinkDeviceRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "LinkDevice");
  r.LoginFacebookRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "LoginFacebook");
  r.LoginPlatformRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "LoginPlatform");
  r.LoginDeviceRequest.emplace();
  EXPECT_EQ(r.GetRequestType(), "LoginDevice");
}

TEST_F(ProtocolTest, GenericEnvelopeWritesOnlyTheMembersItHas) {
  Request r;
  r.Version = "3.1.4";
  r.GenericRequests = {"a", "b"};
  // Both sides are parsed before they are compared, so the order of the members in the text does
  // not matter.
  EXPECT_EQ(json::parse(ToJson(r)), json::parse(R"({"Version":"3.1.4","GenericRequests":["a","b"]})"));
  r.PlayerId = "p";
  EXPECT_EQ(json::parse(ToJson(r)), json::parse(R"({"Version":"3.1.4","PlayerId":"p","GenericRequests":["a","b"]})"));
  // An unset Version is left out, while the list is written even when empty. This compares raw
  // text, so it also fixes the exact spacing.
  EXPECT_EQ(ToJson(Request{}), R"({"GenericRequests":[]})");
}

TEST_F(ProtocolTest, SubRequestsCarryTheirBaseMembersAndRoundTrip) {
  Request r;
  r.LoginDeviceRequest.emplace();
  r.LoginDeviceRequest->Device = "Android";
  r.LoginDeviceRequest->DeviceId = "d-1";
  r.LoginDeviceRequest->LocalTime = 1700000000123;
  r.LoginDeviceRequest->Create = true;
  // Nothing is filled in here: being present is the whole message, and it is written as an empty
  // object.
  r.DeleteAccountRequest.emplace();
  json j = json::parse(ToJson(r));
  EXPECT_EQ(j["LoginDeviceRequest"],
            json::parse(R"({"Device":"Android","DeviceId":"d-1","LocalTime":1700000000123,"Create":true})"));
  EXPECT_EQ(j["DeleteAccountRequest"], json::object());

  Request back = FromJson<Request>(ToJson(r));
  ASSERT_TRUE(back.LoginDeviceRequest);
  EXPECT_EQ(back.LoginDeviceRequest->DeviceId, "d-1");
  EXPECT_EQ(back.LoginDeviceRequest->LocalTime, 1700000000123);
  EXPECT_TRUE(back.LoginDeviceRequest->Create);
  // An optional member that was not written stays unset after reading.
  EXPECT_FALSE(back.LoginDeviceRequest->LegacyData);
  // An empty object reads back as present, which keeps it apart from LinkDeviceRequest, which was
  // never written.
  EXPECT_TRUE(back.DeleteAccountRequest);
  EXPECT_FALSE(back.LinkDeviceRequest);
}

TEST_F(ProtocolTest, ReadingIgnoresNullsAndUnknownMembersAndNamesWrongTypes) {
  // A null counts as absent: Version stays unset and Logins stays an empty list. The unknown
  // member Extra is skipped without an error.
  Response r = FromJson<Response>(
      R"({"Version":null,"Error":"OK","LoginResponse":{"PlayerId":"x","Logins":null,"LoginType":2},"Extra":[1]})");
  EXPECT_FALSE(r.Version);
  EXPECT_TRUE(r.IsOk());
  ASSERT_TRUE(r.LoginResponse);
  EXPECT_EQ(r.LoginResponse->PlayerId, "x");
  EXPECT_TRUE(r.LoginResponse->Logins.empty());
  EXPECT_EQ(r.LoginResponse->LoginType, 2);
  EXPECT_FALSE(r.LinkResponse);

  struct Bad {
    const char* text;
    const char* mentions;
  };
  // Errors in nested members name the full dotted path. The number 4294967296 is 2 to the power of
  // 32, so it does not fit LoginType and must be refused rather than cut to 0.
  for (Bad b : {Bad{R"({"Error":5})", "Error"}, Bad{R"({"LoginResponse":{"Logins":[1]}})", "LoginResponse.Logins"},
                Bad{R"({"LoginResponse":{"LoginType":4294967296}})", "LoginResponse.LoginType"},
                Bad{R"({"LinkResponse":"x"})", "LinkResponse"}, Bad{"[1]", "object"}, Bad{"{", "JSON"}}) {
    try {
      FromJson<Response>(b.text);
      // Reached only when the bad text was accepted without an exception.
      ADD_FAILURE() << b.text;
    } catch (const ProtocolError& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
    }
  }
}

TEST_F(ProtocolTest, VersionTextFollowsWhichPartsAreKnown) {
  struct Case {
    const char* set;
    const char* client;
    const char* patch;
    const char* server;
    const char* version;
    const char* clientPatch;
  };
  // The text is split at slashes into client, patch and server; a fourth part is dropped. An empty
  // patch hides everything after the client version, even when a server part is known.
  const Case cases[] = {
      {"3.2.0", "3.2.0", "", "", "3.2.0", "3.2.0"},
      {"3.2.0/17", "3.2.0", "17", "", "3.2.0/17", "3.2.0/17"},
      {"3.2.0/17/s9", "3.2.0", "17", "s9", "3.2.0/17/s9", "3.2.0/17"},
      {"3.2.0//s9", "3.2.0", "", "s9", "3.2.0", "3.2.0"},  // no patch: the server part is not shown
      {"3.2.0/17/s9/extra", "3.2.0", "17", "s9", "3.2.0/17/s9", "3.2.0/17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    // All three parts are filled first, so a part that the next call fails to clear would show up
    // as 9.
    Protocol::SetVersion("9/9/9");
    Protocol::SetVersion(c.set);
    EXPECT_EQ(Protocol::ClientVersion, c.client);
    EXPECT_EQ(Protocol::PatchVersion, c.patch);
    EXPECT_EQ(Protocol::ServerVersion, c.server);
    EXPECT_EQ(Protocol::GetVersion(), c.version);
    EXPECT_EQ(Protocol::ClientPatchVersion(), c.clientPatch);
  }
}

TEST_F(ProtocolTest, CompatibleVersionsAreTheClientVersionOrItFollowedBySlash) {
  EXPECT_TRUE(Protocol::IsCompatibleVersion("3.1.4"));
  EXPECT_TRUE(Protocol::IsCompatibleVersion("3.1.4/2"));
  // The text starts with the client version, but the next character is 5 and not a slash, so a
  // plain prefix test would wrongly accept it.
  EXPECT_FALSE(Protocol::IsCompatibleVersion("3.1.45"));
  EXPECT_FALSE(Protocol::IsCompatibleVersion("3.1"));
  EXPECT_FALSE(Protocol::IsCompatibleVersion(""));
}

TEST_F(ProtocolTest, PlayerIdsMarkDevelopmentAccountsWithAPrefix) {
  const std::string guid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  EXPECT_EQ(Protocol::GetPlayerId(guid, true), "_DEV:" + guid);
  EXPECT_EQ(Protocol::GetPlayerId(guid, false), guid);
  bool dev = false;
  EXPECT_EQ(Protocol::GetGuid("_DEV:" + guid, dev), guid);
  EXPECT_TRUE(dev);
  // The flag is still true from the call before, so this proves that GetGuid also writes false and
  // does not only set true.
  EXPECT_EQ(Protocol::GetGuid(guid, dev), guid);
  EXPECT_FALSE(dev);

  struct Case {
    std::string id;
    bool dev, ok;
  };
  // An id passes only when its prefix agrees with the flag and the rest has the right length.
  // Without its first character the guid is one too short, and with the added x it is one too
  // long.
  for (const Case& c : {Case{guid, false, true}, Case{guid, true, false}, Case{"_DEV:" + guid, true, true},
                        Case{"_DEV:" + guid, false, false}, Case{guid.substr(1), false, false},
                        Case{"_DEV:" + guid + "x", true, false}, Case{"", false, false}}) {
    EXPECT_EQ(Protocol::CheckPlayerId(c.id, c.dev), c.ok) << c.id << " dev=" << c.dev;
  }
}

// ---- legacy save text ----

TEST(LegacyPlayerDataTest, InitializeRewritesTimesAndANegativeZoneIsLeftAloneLater) {
  const std::string save = R"({"et":5,"a":{"jt":123,"tz":7},"et":0,"ets":1})";
  // Each et and jt takes the third argument, and tz becomes the second minus the third: 1000 -
  // 4000 = -3000. The member ets only begins with the same letters and is left alone, so names
  // must match as a whole. Nested and repeated members are changed too.
  EXPECT_EQ(LegacyPlayerData::Initialize(save, 1000, 4000), R"({"et":4000,"a":{"jt":4000,"tz":-3000},"et":4000,"ets":1})");
  std::string once = LegacyPlayerData::Initialize(R"({"tz":0})", 100, 500);
  EXPECT_EQ(once, R"({"tz":-400})");
  // A second run with these arguments would give 900 - 500 = 400, but tz is already negative and
  // is kept.
  EXPECT_EQ(LegacyPlayerData::Initialize(once, 900, 500), once);
  EXPECT_EQ(LegacyPlayerData::Initialize(R"({"tz":0})", 900, 500), R"({"tz":400})");
}

TEST(LegacyPlayerDataTest, TextOperationsRewriteEveryMatchAndKeepTheJsonValid) {
  // The save has a nested uid with an empty value and a member un2 that begins like un. The first
  // must be matched as well, the second must not.
  const std::string save = R"({"uid":"old","un":"Ann","x":{"uid":""},"un2":"keep"})";
  EXPECT_EQ(LegacyPlayerData::UpdateId(save, "new-id"), R"({"uid":"new-id","un":"Ann","x":{"uid":"new-id"},"un2":"keep"})");
  EXPECT_EQ(LegacyPlayerData::UpdateName(save, "Bob"), R"({"uid":"old","un":"Bob","x":{"uid":""},"un2":"keep"})");
  EXPECT_EQ(LegacyPlayerData::GetName(save), "Ann");
  // A save without the member gives an empty name and no error.
  EXPECT_EQ(LegacyPlayerData::GetName(R"({"uid":"x"})"), "");

  // Names with quotes, backslashes and RE2 rewrite characters go in escaped
  // and come back whole, and a later rename replaces the escaped value.
  for (std::string name : {std::string(R"(Say "hi")"), std::string(R"(back\slash \1)"), std::string("ünï")}) {
    SCOPED_TRACE(name);
    std::string renamed = LegacyPlayerData::UpdateName(save, name);
    // Parsing the result proves that the name was escaped correctly, since a bare quote would
    // break the JSON.
    EXPECT_EQ(json::parse(renamed)["un"], name);
    EXPECT_EQ(LegacyPlayerData::GetName(renamed), name);
    // The second rename must replace the whole escaped value. A match that ended at an escaped
    // quote would leave the rest of the old name behind.
    EXPECT_EQ(LegacyPlayerData::UpdateName(renamed, "Plain"), LegacyPlayerData::UpdateName(save, "Plain"));
  }
}

TEST(LegacyPlayerDataTest, PlayerNameFallsBackToPlatformNameThenToTheIdPrefix) {
  struct Case {
    const char* json;
    const char* name;
  };
  // An empty name counts as missing. The last fallback is # and at most eight characters of the
  // id, so 0123456789 gives #01234567, a shorter id is used whole, and no id leaves just the #.
  for (Case c : {Case{R"({"un":"Ann","sal":"GC","uid":"0123456789"})", "Ann"},
                 Case{R"({"un":"","sal":"GC","uid":"0123456789"})", "GC"},
                 Case{R"({"uid":"0123456789"})", "#01234567"}, Case{R"({"uid":"abc"})", "#abc"}, Case{"{}", "#"}}) {
    EXPECT_EQ(LegacyPlayerData::Parse(c.json).GetPlayerName(), c.name) << c.json;
  }
  // The seq value is 2 to the power of 53 plus 1, the first whole number a double cannot hold, so
  // it must be read and written as an integer.
  LegacyPlayerData d = LegacyPlayerData::Parse(R"({"v":3,"seq":9007199254740993,"spl":"GameCenter","sid":"g"})");
  EXPECT_EQ(d.v, 3);
  EXPECT_EQ(d.seq, 9007199254740993);
  // Only the members that were read are written back, so unset ones do not appear with default
  // values.
  EXPECT_EQ(json::parse(d.ToJson()), json::parse(R"({"v":3,"seq":9007199254740993,"spl":"GameCenter","sid":"g"})"));
}

}  // namespace
}  // namespace Varnok3Protocol
