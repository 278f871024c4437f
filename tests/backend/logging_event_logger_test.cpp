/*
 * Checks what the event logger passes on to its analytics client and what it writes to the debug
 * log. A client factory gives the logger a recording client, which turns every call into a line of
 * text in a shared list. Tests compare that list and the captured debug lines with the expected
 * text. The logger reads its key and event settings when its object becomes active, so they must
 * be filled in before that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/analytics_client.h"
#include "logging/event_logger.h"
#include "engine/core/settings.h"
#include "tests/support/test_world.h"

namespace Varnok3 {
namespace {

using Varnok::Engine::LogLevel;
using Varnok::Engine::SceneObject;

// Every call the logger makes, as text ("event Http Url=a", "long RpcVersion 7").
std::vector<std::string> g_calls;

// Each overload records its own word, such as "int" or "long", so a test sees which one the logger
// picked and not just the value. The list is a global because the logger creates and owns the
// client, and a test has no pointer to it.
class RecordingClient : public AnalyticsClient {
 public:
  void SetServerUrl(std::string url) override { g_calls.push_back("url " + url); }
  void Initialize(std::string key) override { g_calls.push_back("init " + key); }
  void LogEvent(std::string_view name) override { g_calls.push_back("event " + std::string(name)); }
  void LogEvent(std::string_view name, const EventParams& p) override {
    // The word "with" sets this overload apart from the one that takes only a name, even when the
    // parameters are empty.
    std::string s = "event " + std::string(name) + " with";
    for (const auto& [k, v] : p) s += " " + k + "=" + ToText(v);
    g_calls.push_back(s);
  }
  void SetUserId(std::string id) override { g_calls.push_back("user " + id); }
  void SetUserProperty(std::string_view n, int32_t v) override { Add("int", n, std::to_string(v)); }
  void SetUserProperty(std::string_view n, int64_t v) override { Add("long", n, std::to_string(v)); }
  void SetUserProperty(std::string_view n, float v) override { Add("float", n, ToText(v)); }
  void SetUserProperty(std::string_view n, double v) override { Add("double", n, ToText(v)); }
  void SetUserProperty(std::string_view n, std::string_view v) override { Add("text", n, std::string(v)); }

 private:
  static void Add(const char* kind, std::string_view n, const std::string& v) {
    g_calls.push_back(std::string(kind) + " " + std::string(n) + " " + v);
  }
};

class EventLoggerTest : public Varnok::Testing::TestWorld {
 protected:
  // The list, the factory and the build flag are process-wide. The factory has to be in place
  // before a logger becomes active, because that is when the client is set up.
  EventLoggerTest() {
    g_calls.clear();
    Logger::SetClientFactory([]() -> std::unique_ptr<AnalyticsClient> { return std::make_unique<RecordingClient>(); });
    Varnok::Engine::Log::SetDevelopmentBuild(true);
  }
  // Puts the process-wide state back so that later tests do not get the recording client or a
  // changed build flag.
  ~EventLoggerTest() override {
    Logger::SetClientFactory(nullptr);
    Varnok::Engine::Log::SetDevelopmentBuild(wasDevelopment_);
  }

  // Returns an active logger that is ready to use. The setup calls are dropped from the list, so a
  // test sees only the calls it causes itself.
  Logger* MakeLogger(std::vector<EventSetting> settings = {}) {
    SceneObject* o = SceneObject::Create("EventLogger");
    // The object stays inactive while the component is added and filled in; otherwise setup would
    // run before the key and the settings are there.
    o->SetActive(false);
    auto* l = o->AddComponent<Logger>();
    l->AmplitudeKey = "scene-key";
    l->EventSettings = std::move(settings);
    o->SetActive(true);
    g_calls.clear();
    return l;
  }
  std::vector<std::string> DebugLines() const { return log.Messages(LogLevel::Debug); }

 private:
  // Member initialisers run before the constructor body, so this holds the flag as it was before
  // the body sets it to true.
  bool wasDevelopment_ = Varnok::Engine::Log::IsDevelopmentBuild();
};

TEST_F(EventLoggerTest, EventsAreForwardedAndWrittenAsDebugLines) {
  Logger* logger = MakeLogger();
  struct Case {
    const char* name;
    EventParams params;
    const char* line;
    const char* forwarded;
  };
  // Parameters appear in the order given, and a bool is written as "True" with a capital letter.
  const Case cases[] = {
      {"DeleteAccount", {}, "LogEvent DeleteAccount", "event DeleteAccount"},
      {"Login", {{"Duration", int64_t{1234}}}, "LogEvent Login Duration=1234", "event Login with Duration=1234"},
      {"Http",
       {{"Url", std::string("http://127.0.0.1/rpc")}, {"Duration", 12}},
       "LogEvent Http Url=http://127.0.0.1/rpc Duration=12",
       "event Http with Url=http://127.0.0.1/rpc Duration=12"},
      {"Mixed", {{"f", 1.5f}, {"d", 0.25}, {"b", true}}, "LogEvent Mixed f=1.5 d=0.25 b=True",
       "event Mixed with f=1.5 d=0.25 b=True"},
  };
  for (const Case& c : cases) {
    log.Clear();
    g_calls.clear();
    // An event without parameters goes through the short overload, and the client must then get
    // its short overload too.
    if (c.params.empty()) logger->LogEvent(c.name);
    else logger->LogEvent(c.name, c.params);
    EXPECT_EQ(DebugLines(), std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(g_calls, std::vector<std::string>{c.forwarded}) << c.name;
  }
}

TEST_F(EventLoggerTest, SkipAmplitudeKeepsAnEventToTheDebugLog) {
  // The first flag decides here: Rpc has it set and stays out of the client's calls, while Link
  // has it clear and is forwarded. Unlisted has no setting at all and is forwarded as well. All
  // three still get a debug line.
  Logger* logger = MakeLogger({{"Rpc", true, false, false, ""}, {"Link", false, true, true, "af_link"}});
  logger->LogEvent("Rpc", {{"RequestType", std::string("Login")}, {"Error", std::string("OK")}});
  logger->LogEvent("Link");
  logger->LogEvent("Unlisted");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"event Link", "event Unlisted"}));
  EXPECT_EQ(DebugLines(), (std::vector<std::string>{"LogEvent Rpc RequestType=Login Error=OK", "LogEvent Link",
                                                    "LogEvent Unlisted"}));
}

TEST_F(EventLoggerTest, ReleaseBuildsForwardWithoutDebugLines) {
  Logger* logger = MakeLogger();
  // The flag changes after the logger exists, so the logger has to look at it for each event and
  // not just at setup.
  Varnok::Engine::Log::SetDevelopmentBuild(false);
  logger->LogEvent("Login", {{"Duration", 3}});
  // Exceptions go only to the debug log, so in a release build this call leaves no trace in either
  // list.
  logger->LogException("effect failed", std::runtime_error("boom"));
  EXPECT_EQ(g_calls, std::vector<std::string>{"event Login with Duration=3"});
  EXPECT_TRUE(DebugLines().empty());
}

TEST_F(EventLoggerTest, ExceptionsGoOnlyToTheDebugLog) {
  Logger* logger = MakeLogger();
  logger->LogException("effect failed", std::runtime_error("boom"));
  // The static form needs no logger pointer and accepts plain text in place of an exception; the
  // line has the same layout.
  Logger::ReportException("lua handler failed", std::string_view("attempt to index nil"));
  EXPECT_EQ(DebugLines(),
            (std::vector<std::string>{"LogException effect failed\nboom", "LogException lua handler failed\nattempt to index nil"}));
  EXPECT_TRUE(g_calls.empty());
  // The wrapper's text is its own message, a newline and the message of the inner exception.
  LoggedException wrapped("while loading", std::make_exception_ptr(std::runtime_error("bad json")));
  EXPECT_STREQ(wrapped.what(), "while loading\nbad json");
}

TEST_F(EventLoggerTest, UserPropertiesKeepTheirNumberTypesAndOthersBecomeText) {
  Logger* logger = MakeLogger();
  // Four number types have an overload of their own in the client: int32, int64, float and double.
  // Other types must arrive as text.
  logger->SetUserProperty("a", int32_t{7});
  logger->SetUserProperty("b", int64_t{9000000000});
  logger->SetUserProperty("c", 0.5f);
  logger->SetUserProperty("d", 2.25);
  logger->SetUserProperty("e", true);
  logger->SetUserProperty("RpcVersion", std::string("1.4.2"));
  logger->SetUserProperty("g", "text");
  // A uint32 is not widened to int64, and the int16 below is not widened to int32; both become
  // text.
  logger->SetUserProperty("h", uint32_t{5});
  // On platforms where int64_t is long, long long is a separate type of the same size. It must
  // still be recorded as "long".
  logger->SetUserProperty("i", 9000000001LL);
  logger->SetUserProperty("j", int16_t{3});
  EXPECT_EQ(g_calls, (std::vector<std::string>{"int a 7", "long b 9000000000", "float c 0.5", "double d 2.25",
                                               "text e True", "text RpcVersion 1.4.2", "text g text", "text h 5",
                                               "long i 9000000001", "text j 3"}));
}

TEST_F(EventLoggerTest, CreationSetsUpTheClientAndPublishesTheInstance) {
  EXPECT_EQ(Logger::Instance(), nullptr);
  // The setting is given as JSON text, which is why the value carries its own quotes; the client
  // receives it without them.
  Varnok::Engine::Settings::Set("analytics.endpoint", "\"http://127.0.0.1:9/collect\"");
  SceneObject* o = SceneObject::Create("EventLogger");
  // The steps of MakeLogger are repeated by hand here because that helper clears the setup calls,
  // and this test needs them.
  o->SetActive(false);
  auto* logger = o->AddComponent<Logger>();
  logger->AmplitudeKey = "scene-key";
  logger->EventSettings = {{"Rpc", true, false, false, ""}, {"Rpc", false, false, false, ""}};
  o->SetActive(true);
  EXPECT_EQ(Logger::Instance(), logger);
  // The URL is set before Initialize is called.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"url http://127.0.0.1:9/collect", "init scene-key"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Rpc' is listed more than once"));
  g_calls.clear();
  // Rpc is listed twice, first with the flag set and then with it clear. Nothing is forwarded, so
  // the first entry won.
  logger->LogEvent("Rpc");  // the first setting holds
  EXPECT_TRUE(g_calls.empty());

  EXPECT_FALSE(logger->GetUserId());
  logger->SetUserId("player-42");
  EXPECT_EQ(logger->GetUserId(), "player-42");
  EXPECT_EQ(g_calls, std::vector<std::string>{"user player-42"});

  Varnok::Engine::Object::Destroy(o);
  // Destroy does not need to act at once; one step gives the engine time to remove the object and
  // clear the instance.
  Step(1);
  EXPECT_EQ(Logger::Instance(), nullptr);
  log.Clear();
  // Without an instance there is no client to forward to, but the static call is still valid.
  Logger::ReportEvent("Login", {{"Duration", 5}});  // no logger: only the debug line
  EXPECT_EQ(DebugLines(), std::vector<std::string>{"LogEvent Login Duration=5"});
}

TEST_F(EventLoggerTest, TheKeySettingOverridesTheAuthoredKey) {
  Varnok::Engine::Settings::Set("analytics.key", "\"settings-key\"");
  SceneObject* o = SceneObject::Create("EventLogger");
  o->SetActive(false);
  o->AddComponent<Logger>()->AmplitudeKey = "scene-key";
  g_calls.clear();
  o->SetActive(true);
  // The key from the settings replaces the one on the component. The URL call is made even though
  // this test sets no endpoint.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"url ", "init settings-key"}));
}

}  // namespace
}  // namespace Varnok3
