// API.Log, and the libraries whose answers are fixed in this client
// (ReplayKit, Facebook, notifications).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "logging/analytics_client.h"
#include "logging/event_logger.h"
#include "logging/logger.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

std::vector<std::string> g_logLines;
int g_flushes = 0;
std::vector<std::string> g_analytics;

class CapturingFileLog : public Logging::Logger {
 protected:
  void LogImpl(std::string_view message) override { g_logLines.emplace_back(message); }
  void FlushImpl() override { ++g_flushes; }
};

// Writes each event, user id or property as one line of text, so that a test can compare both the
// order of calls and the overload that was chosen.
class RecordingAnalytics : public Varnok3::AnalyticsClient {
 public:
  void SetServerUrl(std::string) override {}
  void Initialize(std::string) override {}
  void LogEvent(std::string_view name) override { g_analytics.push_back("event " + std::string(name)); }
  // Appends " key=value" for each parameter in the container's own order, so a test with several
  // parameters must not rely on which comes first.
  void LogEvent(std::string_view name, const Varnok3::EventParams& p) override {
    std::string line = "event " + std::string(name);
    for (const auto& [k, v] : p) line += " " + k + "=" + Varnok3::ToText(v);
    g_analytics.push_back(line);
  }
  void SetUserId(std::string id) override { g_analytics.push_back("user " + id); }
  // Each overload puts its own type name in front, so a line such as "double Level=2.000000" shows
  // which C++ type the script's number arrived as.
  void SetUserProperty(std::string_view n, int32_t v) override { Add("int", n, std::to_string(v)); }
  void SetUserProperty(std::string_view n, int64_t v) override { Add("long", n, std::to_string(v)); }
  void SetUserProperty(std::string_view n, float v) override { Add("float", n, std::to_string(v)); }
  void SetUserProperty(std::string_view n, double v) override { Add("double", n, std::to_string(v)); }
  void SetUserProperty(std::string_view n, std::string_view v) override { Add("text", n, std::string(v)); }

 private:
  static void Add(const char* kind, std::string_view n, std::string v) {
    g_analytics.push_back(std::string(kind) + " " + std::string(n) + "=" + v);
  }
};

class LibLog : public ScriptingWorld {
 protected:
  // Clears what earlier tests recorded and then installs the capturing logger, so the counts in a
  // test start from zero.
  LibLog() {
    g_logLines.clear();
    g_flushes = 0;
    g_analytics.clear();
    Logging::Logger::SetInstance(std::make_unique<CapturingFileLog>());
  }
  // The logger instance is global, so it is taken out again and does not receive lines from later
  // tests.
  ~LibLog() override { Logging::Logger::SetInstance(nullptr); }
};

TEST_F(LibLog, LinesGoToTheRollingLog) {
  Run("API.Log.Log('wave 3') API.Log.LogTable({ a = 1 }) API.Log.Flush()");
  // Two lines for three calls: Flush writes nothing and shows only in g_flushes.
  ASSERT_EQ(g_logLines.size(), 2u);
  EXPECT_THAT(g_logLines[0], MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} wave 3"));
  // LogTable writes the number 1 as the text "1" and adds the scene name, a timestamp and the user
  // id to the script's own keys. The user id may be empty, so the pattern accepts any text without
  // quotes there.
  EXPECT_THAT(g_logLines[1],
              MatchesRegex("\\{\"a\":\"1\",\"KestrelScene\":\"" + engine().ActiveScene().GetName() +
                           "\",\"Timestamp\":\"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\",\"UserID\":\"[^\"]*\"\\}"));
  EXPECT_EQ(g_flushes, 1);
}

TEST_F(LibLog, ErrorsAndBuildKind) {
  Run("API.Log.DebugLogError('bad wave') API.Log.RecordLuaError('script broke')");
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "bad wave"));
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "script broke"));
  EXPECT_EQ(Eval("return API.Log.IsDebugBuild()"), "true");
  // The same script call gives the other answer after the switch, so the flag is read at call time
  // and not remembered from the first call.
  Engine::Log::SetDevelopmentBuild(false);
  EXPECT_EQ(Eval("return API.Log.IsDebugBuild()"), "false");
}

TEST_F(LibLog, AnalyticsCallsReachTheEventLoggersClient) {
  // Without an event logger only the development debug line appears.
  Run("API.Log.AnalyticsCustomEvent('Wave', { wave = 3, 'not a property' })");
  // Only the named key gets into the line: 'not a property' sits in the table under the index 1
  // and is dropped.
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "LogEvent Wave wave=3"));
  Run("API.Log.SetUserPropertyNumber('Level', 2)");
  // The property set without an event logger is lost, not queued; otherwise it would also turn up
  // among the four lines counted below.
  EXPECT_TRUE(g_analytics.empty());

  // Has to be in place before the component is added, since the event logger gets its client from
  // this factory.
  Varnok3::Logger::SetClientFactory([]() -> std::unique_ptr<Varnok3::AnalyticsClient> {
    return std::make_unique<RecordingAnalytics>();
  });
  Engine::SceneObject::Create("Analytics")->AddComponent<Varnok3::Logger>();
  // Ten calls, of which four reach the client: the number, the string and the two custom events.
  // The user id, the purchase, the AppsFlyer and Amplitude calls, AddUserProperty and the array
  // property leave no line.
  Run("API.Log.SetUserPropertyNumber('Level', 2) API.Log.SetUserPropertyString('Hero', 'Aria') "
      "API.Log.AnalyticsCustomEvent('Boss', { hp = 0.5, won = true }) API.Log.AnalyticsCustomEvent('Empty', nil) "
      "API.Log.AnalyticsSetUserId('ignored') API.Log.FacebookLogPurchase(0.99, 'USD', {}) "
      "API.Log.AppsFlyerRichEvent('ignored', {}) API.Log.AmplitudeLogRevenue('gems', 1, 0.99) "
      "API.Log.AddUserProperty('Gems', 5) API.Log.SetUserPropertyArray('Towers', { 'a', 'b' })");
  // The factory is global too, so it is reset before the assertions, where a failing ASSERT would
  // leave the test early.
  Varnok3::Logger::SetClientFactory(nullptr);
  ASSERT_EQ(g_analytics.size(), 4u);
  // The script's 2 arrives through the double overload, and std::to_string prints a double with
  // six decimals.
  EXPECT_EQ(g_analytics[0], "double Level=2.000000");
  EXPECT_EQ(g_analytics[1], "text Hero=Aria");
  // Both orders are accepted because the order of a Lua table's named keys is not defined. The
  // boolean is written as "True", with a capital.
  EXPECT_THAT(g_analytics[2], MatchesRegex("event Boss (hp=0.5 won=True|won=True hp=0.5)"));
  EXPECT_EQ(g_analytics[3], "event Empty");
}

TEST_F(LibLog, FixedAnswers) {
  // The five Facebook callbacks are read right after the calls with no frame in between, so each
  // must have run before its function returned. `cb` joins its arguments with commas, so a second
  // argument would show up in the compared text. The reward video callback raises an error if it
  // is called at all, and the last assertion checks that escaping works on UTF-8 bytes: 'é'
  // becomes %C3%A9 while '~' is kept.
  Run(R"(
    for _, f in ipairs({ 'APIAvailable', 'Discard', 'IsRecording', 'Preview', 'RecordingAvailable', 'StartRecording',
        'StopRecording' }) do
      assert(API.ReplayKit[f]() == false, f)
    end
    assert(API.ReplayKit.LastError() == nil)
    local got = {}
    local function cb(...) got[#got + 1] = table.concat({ ... }, ',') end
    API.Social.FacebookInit(cb)
    API.Social.FacebookLogin(cb)
    API.Social.FacebookGameInvite('m', 'd', 't', cb)
    API.Social.FacebookGameRequest('m', 'a', 'o', { 'to' }, 'd', 't', cb)
    API.Social.FacebookGraphAPI('q', 'GET', {}, cb)
    assert(table.concat(got, ' ') == 'No Facebook No Facebook No Facebook No Facebook No Facebook', table.concat(got, ' '))
    API.Social.FacebookLogout()
    assert(API.Social.FacebookGetAppId() == nil and API.Social.FacebookGetUserId() == nil)
    local n = API.Misc.GetEnabledNotificationTypes()
    assert(n[1] == true and n[2] == true and n[3] == true and n[4] == nil)
    API.Misc.RegisterForNotifications(true, true, true)
    API.Misc.ScheduleLocalNotification(1, 60, 'hi', 1)
    API.Misc.IronSourceLoadRewardVideo(function() error('never called') end)
    assert(API.Misc.InReviewState() == false and API.Misc.UsingFacebook() == false)
    assert(API.Misc.URIEscapeString('a b/é~') == 'a%20b%2F%C3%A9~')
  )");
  // A number in place of the callback is refused with its position, the fourth argument, although
  // the reply itself is fixed.
  EXPECT_THAT(ErrorOf("API.Social.FacebookGraphAPI('q', 'GET', {}, 5)"),
              HasSubstr("bad argument #4 to 'API.Social.FacebookGraphAPI' (function expected, got number)"));
  // The callback runs inside the call, so its error travels back to the script that called
  // FacebookLogin.
  EXPECT_THAT(ErrorOf("API.Social.FacebookLogin(function() error('in callback') end)"), HasSubstr("in callback"));
  EXPECT_THAT(ErrorOf("API.Misc.CancelLocalNotification()"), HasSubstr("invalid arguments to method: Varnok.Lua.LibMisc"));
}

}  // namespace
}  // namespace Varnok::Testing
