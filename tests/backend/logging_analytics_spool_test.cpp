/*
 * Checks that analytics events are written to a spool file as JSON lines and leave it only after a
 * successful upload. Logging appends to the file, UploadNow hands the oldest lines to an uploader,
 * and the uploader's callback decides whether they are removed. HeldUploader keeps that callback,
 * so a test can act while a batch is in flight. The last test covers the device id, which is kept
 * in a file in the same data directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "logging/event_logger.h"
#include "logging/spooling_analytics_client.h"
#include "engine/core/settings.h"
#include "tests/support/test_world.h"

namespace Varnok3 {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Holds each batch until the test answers it.
class HeldUploader : public AnalyticsUploader {
 public:
  // Lines and callback are stored at the same index, so calling answers[i] completes batches[i].
  void Upload(std::vector<std::string> lines, std::function<void(bool)> done) override {
    batches.push_back(std::move(lines));
    answers.push_back(std::move(done));
  }
  std::vector<std::vector<std::string>> batches;
  std::vector<std::function<void(bool)>> answers;
};

class AnalyticsSpoolTest : public Varnok::Testing::TestWorld {
 protected:
  fs::path spool = TempDir() / "data" / SpoolingAnalyticsClient::kSpoolFile;

  // Reads the file anew on each call, so it shows what is on disk and not the client's own state.
  // A broken line makes json::parse throw.
  std::vector<json> Lines() const {
    std::vector<json> out;
    std::ifstream in(spool);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(json::parse(line));
    return out;
  }
  static std::string EventOf(const std::string& line) { return json::parse(line).at("event"); }
};

TEST_F(AnalyticsSpoolTest, EachEventIsOneJsonLineWithUserAndTime) {
  SpoolingAnalyticsClient client;
  EXPECT_EQ(client.SpoolFile(), spool);
  client.LogEvent("DeleteAccount");
  client.SetUserId("p1");
  client.LogEvent("Http", {{"Url", std::string("http://127.0.0.1/x")}, {"Duration", int64_t{15}}, {"ok", true}});
  client.SetUserProperty("StartRpcVersion", std::string_view("1.2"));
  // This value does not fit in 32 bits, so reading it back proves that the full 64-bit number is
  // written.
  client.SetUserProperty("Level", int64_t{9000000000});

  std::vector<json> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["event"], "DeleteAccount");
  // The first event was logged before SetUserId, so its user is null; the id applies to later
  // lines only.
  EXPECT_TRUE(lines[0]["userId"].is_null());
  EXPECT_EQ(lines[1]["params"], (json{{"Url", "http://127.0.0.1/x"}, {"Duration", 15}, {"ok", true}}));
  EXPECT_EQ(lines[1]["userId"], "p1");
  // A time in seconds has only ten digits today and would fail this bound.
  EXPECT_GT(lines[1]["time"].get<int64_t>(), 1600000000000);  // milliseconds since 1970
  EXPECT_EQ(lines[2]["userProperty"], "StartRpcVersion");
  EXPECT_EQ(lines[2]["value"], "1.2");
  EXPECT_EQ(lines[3]["value"].get<int64_t>(), 9000000000);
}

TEST_F(AnalyticsSpoolTest, WithoutAnEndpointItOnlySpools) {
  auto uploader = std::make_shared<HeldUploader>();
  SpoolingAnalyticsClient client;
  client.SetUploader(uploader);
  client.LogEvent("Login");
  // An uploader is set but no server URL, and that alone is enough to refuse the upload.
  EXPECT_FALSE(client.UploadNow());
  client.Pump();
  EXPECT_TRUE(uploader->batches.empty());
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(AnalyticsSpoolTest, LinesLeaveTheSpoolOnlyOnceDelivered) {
  auto uploader = std::make_shared<HeldUploader>();
  SpoolingAnalyticsClient client;
  client.SetServerUrl("http://127.0.0.1:9/collect");
  client.SetUploader(uploader);
  // More events than one batch holds, so the first upload must leave some behind.
  for (int i = 0; i < 150; ++i) client.LogEvent("e" + std::to_string(i));

  ASSERT_TRUE(client.UploadNow());
  ASSERT_EQ(uploader->batches.size(), 1u);
  EXPECT_EQ(uploader->batches[0].size(), SpoolingAnalyticsClient::kBatchSize);
  EXPECT_EQ(EventOf(uploader->batches[0].front()), "e0");
  EXPECT_FALSE(client.UploadNow());  // one batch at a time
  // A failure also ends the flight, which lets the next UploadNow send the same lines again.
  uploader->answers[0](false);
  EXPECT_EQ(Lines().size(), 150u);  // a failed upload loses nothing

  ASSERT_TRUE(client.UploadNow());
  client.LogEvent("late");  // arrives while the batch is in flight
  uploader->answers[1](true);
  std::vector<json> left = Lines();
  // Of 150 lines the delivered 100 are gone, which leaves 50 plus the late one. Removal must
  // therefore take the sent lines from the front and keep what was appended meanwhile.
  ASSERT_EQ(left.size(), 51u);
  EXPECT_EQ(left.front()["event"], "e100");
  EXPECT_EQ(left.back()["event"], "late");

  ASSERT_TRUE(client.UploadNow());
  EXPECT_EQ(uploader->batches[2].size(), 51u);
  uploader->answers[2](true);
  EXPECT_TRUE(Lines().empty());
  // With an empty spool there is nothing to send, so no upload starts.
  EXPECT_FALSE(client.UploadNow());
}

TEST_F(AnalyticsSpoolTest, ALineCutShortByACrashDoesNotSwallowTheNext) {
  fs::create_directories(spool.parent_path());
  // The second line has no closing newline, as if writing had stopped halfway.
  std::ofstream(spool) << R"({"event":"ok","time":1})" << "\n" << R"({"event":"cut)";
  SpoolingAnalyticsClient client;
  client.LogEvent("after");
  std::ifstream in(spool);
  std::vector<std::string> raw;
  // The lines are read raw because Lines() would throw on the broken one. Three lines mean that
  // the client ended the torn line before it appended its own.
  for (std::string line; std::getline(in, line);) raw.push_back(line);
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(json::parse(raw[2])["event"], "after");
}

TEST_F(AnalyticsSpoolTest, TheDeviceIdIsMadeOnceAndKept) {
  std::optional<std::string> id = Logger::GetDeviceId();
  ASSERT_TRUE(id);
  // The text form of a UUID has 32 hex digits and 4 hyphens; the digit at index 14 gives the
  // version.
  EXPECT_EQ(id->size(), 36u);
  EXPECT_EQ((*id)[14], '4');  // a random (version 4) identifier
  EXPECT_EQ(Logger::GetDeviceId(), id);
  fs::path file = TempDir() / "data" / "DeviceId";
  ASSERT_TRUE(fs::exists(file));

  // Content that is not a valid id is replaced by a new one, which is then kept like the first.
  std::ofstream(file) << "garbage";
  std::optional<std::string> replaced = Logger::GetDeviceId();
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced, id);
  EXPECT_EQ(Logger::GetDeviceId(), replaced);

  fs::path blocked = TempDir() / "blocked";
  std::ofstream(blocked) << "not a directory";
  // The data directory would lie below a regular file, so it cannot be created. An id that cannot
  // be stored is not handed out.
  Varnok::Engine::Application::SetPaths((blocked / "data").string(), (TempDir() / "cache").string());
  EXPECT_FALSE(Logger::GetDeviceId());
}

}  // namespace
}  // namespace Varnok3
