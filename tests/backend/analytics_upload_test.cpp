#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/analytics_http_uploader.h"
#include "engine/core/time.h"
#include "engine/net/http_request.h"
#include "tests/backend/backend_fixture.h"
#include "tests/support/loopback_socket.h"

namespace Varnok::Testing {
namespace {

class AnalyticsUploadTest : public BackendTest {};

TEST_F(AnalyticsUploadTest, BatchesReachTheEndpointAndFailuresAreReported) {
  StartServer();
  Varnok3::AnalyticsHttpUploader uploader(Server().Origin() + "/analytics", "dev-key");
  std::optional<bool> delivered;
  uploader.Upload({R"({"event":"LevelStart","params":{"level":3}})", "not json"},
                  [&](bool ok) { delivered = ok; });
  ASSERT_TRUE(Pump([&] { return delivered.has_value(); }));
  EXPECT_TRUE(*delivered);
  EXPECT_EQ(uploader.InFlight(), 0u);

  auto get = Engine::HttpRequest::Get(Server().Origin() + "/dev/analytics");
  get->Send();
  ASSERT_TRUE(Pump([&] { return get->IsDone(); }));
  nlohmann::json events = nlohmann::json::parse(get->ResponseBody());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "LevelStart");
  EXPECT_EQ(events[1], "not json");  // kept as text rather than lost

  // A refused batch is reported undelivered, so its lines stay spooled.
  Varnok3::AnalyticsHttpUploader wrongPath(Server().Origin() + "/nowhere", "");
  delivered.reset();
  wrongPath.Upload({"{}"}, [&](bool ok) { delivered = ok; });
  ASSERT_TRUE(Pump([&] { return delivered.has_value(); }));
  EXPECT_FALSE(*delivered);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "analytics: upload failed"));
}

TEST_F(AnalyticsUploadTest, AServiceThatNeverAnswersIsGivenUp) {
  // Accepts connections and never answers.
  LoopbackSocket silent;
  ASSERT_TRUE(silent.Listen());
  Varnok3::AnalyticsHttpUploader uploader(silent.Url("/analytics"), "");
  std::optional<bool> delivered;
  uploader.Upload({"{}"}, [&](bool ok) { delivered = ok; });
  // Engine real time runs in one-second frames, so the 30 s limit costs no wall time.
  ASSERT_TRUE(Pump([&] { return delivered.has_value(); }, 40, 1.0f, 5));
  EXPECT_FALSE(*delivered);
  EXPECT_GE(Engine::Time::RealtimeSinceStartup(), 30.0);
}

}  // namespace
}  // namespace Varnok::Testing
