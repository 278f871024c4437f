#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backend/analytics_http_uploader.h"
#include "engine/core/time.h"
#include "engine/net/http_request.h"
#include "tests/backend/backend_fixture.h"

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
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  Varnok3::AnalyticsHttpUploader uploader("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/analytics", "");
  std::optional<bool> delivered;
  uploader.Upload({"{}"}, [&](bool ok) { delivered = ok; });
  // Engine real time runs in one-second frames, so the 30 s limit costs no wall time.
  ASSERT_TRUE(Pump([&] { return delivered.has_value(); }, 40, 1.0f, 5));
  EXPECT_FALSE(*delivered);
  EXPECT_GE(Engine::Time::RealtimeSinceStartup(), 30.0);
  ::close(fd);
}

}  // namespace
}  // namespace Varnok::Testing
