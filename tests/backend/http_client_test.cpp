/*
 * Runs HttpClient against a development server on this machine, or against none, and checks its
 * RPC queue, sealed and compressed bodies, retries, time-outs, stored pending requests, clock and
 * error popup. A test starts a call, pumps engine frames until a callback or a visible state
 * change arrives, and then compares the outcome with the requests the server recorded and the
 * lines that were logged. Into turns a transfer's callback into a TransferResult that can be
 * examined afterwards. The client is a single instance, so a test that needs a fresh one destroys
 * the old one first.
 */
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/atomic_file.h"
#include "backend/crypto/crypto.h"
#include "engine/core/gzip.h"
#include "engine/input/application_events.h"
#include "logging/event_logger.h"
#include "backend/protocol/protocol.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/net/http_request.h"
#include "engine/net/http_transport.h"
#include "engine/ui/button.h"
#include "tests/backend/backend_fixture.h"
#include "tests/support/loopback_socket.h"

namespace Varnok::Testing {
namespace {

using Engine::LogLevel;
using Engine::Time;
using nlohmann::json;
using Varnok3::HttpClient;
using Varnok3Protocol::Protocol;
using Varnok3Protocol::Request;
using Varnok3Protocol::Response;

// Whole seconds since the Unix epoch, with the fraction cut off. Comparisons with an answered time
// therefore allow a difference of two seconds.
int64_t Now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Look at called first: before the callback has run, error and result are both empty, and an empty
// error would read as success. The separate count exposes a callback that runs twice.
struct TransferResult {
  bool called = false;
  int calls = 0;
  std::optional<std::string> error, result;
};

// The callback keeps a reference to r, so r has to stay alive until the transfer has answered or
// its client is destroyed.
HttpClient::TransferCallback Into(TransferResult& r) {
  return [&r](const std::optional<std::string>& error, const std::optional<std::string>& result) {
    r.called = true;
    ++r.calls;
    r.error = error;
    r.result = result;
  };
}

using HttpClientTest = BackendTest;

TEST_F(HttpClientTest, LoginRoundTripCreatesTheAccountOnceAndAppliesTheAnsweredVersion) {
  ASSERT_NO_FATAL_FAILURE(StartServer({"--patch-version", "7", "--server-version", "dev"}));
  HttpClient* client = SpawnClient();
  bool blockerSeen = false;

  std::optional<Response> first;
  // A callback passed to Rpc has to end the RPC itself by calling RpcDone; until then the queue
  // stays blocked.
  client->Rpc(DeviceLogin("device-1"), [&](const Request& req, const Response& res) {
    first = res;
    client->RpcDone(req, res);
  });
  // The queue is blocked as soon as Rpc returns, before a frame has been pumped.
  EXPECT_TRUE(client->IsRpcBlocked());
  Pump([&] {
    // The blocker is gone again by the time the answer is in, so it is sampled while pumping; a
    // look afterwards would miss it.
    blockerSeen = blockerSeen || BlockerShown(*client);
    return first.has_value();
  });
  ASSERT_TRUE(first);
  EXPECT_TRUE(blockerSeen);
  EXPECT_FALSE(BlockerShown(*client));
  EXPECT_FALSE(client->IsRpcBlocked());
  ASSERT_EQ(first->Error, "OK");
  ASSERT_TRUE(first->LoginResponse);
  const auto& login = *first->LoginResponse;
  EXPECT_TRUE(Protocol::CheckPlayerId(login.PlayerId.value_or(""), false)) << login.PlayerId.value_or("");
  // LoginType is 1 for the login that makes the account. The second login with the same device
  // gets the same player id and a LoginType of 0.
  EXPECT_EQ(login.LoginType, 1);
  EXPECT_EQ(login.LoginId, "Android:device-1");
  EXPECT_EQ(login.Logins, std::vector<std::string>{"Android:device-1"});
  // Both sides are parsed before comparing, so spacing and key order in the file do not matter.
  EXPECT_EQ(json::parse(login.GameConfig.value_or("")),
            json::parse(std::ifstream(SourceDir() / "content/backend/game_config.json")));
  EXPECT_EQ(json::parse(login.PlayerData.value_or("")),
            json::parse(std::ifstream(SourceDir() / "content/backend/player_data.json")));
  // The answer extends the client's 3.1.4 with the patch and server versions given to StartServer.
  EXPECT_EQ(Protocol::GetVersion(), "3.1.4/7/dev");

  std::optional<Response> second = Call(*client, DeviceLogin("device-1"));
  ASSERT_TRUE(second && second->LoginResponse);
  EXPECT_EQ(second->LoginResponse->PlayerId, login.PlayerId);
  EXPECT_EQ(second->LoginResponse->LoginType, 0);

  // The first request still went out with the bare version; the extended one is used from the next
  // request on.
  EXPECT_EQ(RecordedField("Version"), (std::vector<std::string>{"3.1.4", "3.1.4/7/dev"}));
  EXPECT_EQ(RecordedField("Rpc"), (std::vector<std::string>{"true", "true"}));
  EXPECT_EQ(RecordedField("Store"), (std::vector<std::string>{"dev", "dev"}));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Rpc RequestType=LoginDevice Error=OK"));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Http Url=" + client->kRpcUrl() + " Duration="));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "----------request----------\n{\"Version\":\"3.1.4\""));
}

TEST_F(HttpClientTest, BodiesAbove4096BytesAreCompressedBothWays) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  HttpClient* client = SpawnClient();
  // The two sizes sit on either side of the limit: 4096 bytes are still sent plain, 4097 are the
  // first to be compressed.
  for (size_t n : {size_t{4096}, size_t{4097}}) {
    SCOPED_TRACE(n);
    std::string body(n, 'x');
    TransferResult r;
    client->Post("/echo", body, 30, Into(r));
    ASSERT_TRUE(Pump([&] { return r.called; }));
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.result, body);
  }
  EXPECT_EQ(RecordedField("Gzip"), (std::vector<std::string>{"false", "true"}));
  EXPECT_EQ(RecordedField("PlainBytes"), (std::vector<std::string>{"4096", "4097"}));
  EXPECT_EQ(RecordedField("LegacyPath"), (std::vector<std::string>{"/echo", "/echo"}));
  EXPECT_EQ(RecordedField("Rpc"), (std::vector<std::string>{"false", "false"}));

  // The answers: sealed always, compressed only above the threshold.
  for (auto [n, gzip] : {std::pair{size_t{4096}, false}, std::pair{size_t{4097}, true}}) {
    // This request bypasses HttpClient, which would unpack the answer and hide whether it was
    // compressed. Sealing the body and setting the version and path headers therefore has to be
    // done by hand.
    auto request = Engine::HttpRequest::Post(client->kRpcUrl(), Varnok3::AsText(*Varnok3::Crypto::Encrypt(std::string(n, 'y'))),
                                             "application/octet-stream");
    request->SetHeader("X-Varnok-Version", "3.1.4");
    request->SetHeader("X-Varnok-Legacy-Path", "/echo");
    request->Send();
    ASSERT_TRUE(Pump([&] { return request->IsDone(); }));
    ASSERT_FALSE(request->IsError()) << request->Error();
    const std::string* header = request->ResponseHeader("X-Varnok-Gzip");
    EXPECT_EQ(header != nullptr, gzip) << n;
    // The seal is opened first and the result decompressed second, because the sender compresses
    // before it seals. The assertion is repeated as either step can fail.
    auto opened = Varnok3::Crypto::Decrypt(request->ResponseBody());
    ASSERT_TRUE(opened);
    if (gzip) opened = Varnok::Engine::Gzip::Decompress(*opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Varnok3::AsText(*opened), std::string(n, 'y'));
    EXPECT_NE(request->ResponseHeader("X-Varnok-Server-Time"), nullptr);
  }
}

TEST_F(HttpClientTest, FailedAttemptsAreRetriedAfter1Then2Then4SecondsOfGameTime) {
  struct Case {
    const char* flag;
    int failures;
  };
  for (Case c : {Case{"--fail-first", 3}, Case{"--drop-first", 2}}) {
    SCOPED_TRACE(c.flag);
    ASSERT_NO_FATAL_FAILURE(StartServer({c.flag, std::to_string(c.failures)}));
    HttpClient* client = SpawnClient();
    TransferResult r;
    client->Post("/echo", "hello", 60, Into(r));
    std::vector<double> attempts;
    uint64_t seen = 0;
    ASSERT_TRUE(Pump(
        [&] {
          // A change in the number of started transfers marks a new attempt, and its game time is
          // noted for measuring the gaps.
          uint64_t started = Engine::HttpTransport::Instance().StartedCount();
          if (started != seen) {
            seen = started;
            attempts.push_back(Time::GameTime());
          }
          return r.called;
        },
        30));
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.result, "hello");
    // The last attempt succeeds, so there is one more attempt than failures. Three failures give
    // four attempts with gaps of about 1, 2 and 4 seconds; two give three attempts with gaps of 1
    // and 2.
    ASSERT_EQ(attempts.size(), static_cast<size_t>(c.failures + 1));
    double wait = 1.0;
    for (size_t i = 1; i < attempts.size(); ++i, wait *= 2) {
      double gap = attempts[i] - attempts[i - 1];
      EXPECT_GE(gap, wait - 0.03) << "attempt " << i;  // a frame of float rounding
      EXPECT_LT(gap, wait + 0.5) << "attempt " << i;  // plus the failed exchange itself
    }
    // A client spawned while another is alive destroys itself, so this one has to go before the
    // next case spawns its own.
    Engine::Object::DestroyImmediate(client->GetSceneObject());
  }
}

TEST_F(HttpClientTest, ATimedOutRpcReportsTimeoutErrorHidesTheBlockerAndFreesTheQueue) {
  ASSERT_NO_FATAL_FAILURE(StartServer({"--delay-ms", "20000"}));
  HttpClient* client = SpawnClient();
  // With a null callback nobody here calls RpcDone; the client has to end the RPC by itself, or
  // the waits below would fail.
  client->Rpc(DeviceLogin("slow"), nullptr);
  // Real time runs in quarter-second frames: the 60 s time-out passes long
  // before the server's 20 s (wall clock) delay.
  ASSERT_TRUE(Pump([&] { return BlockerShown(*client); }, 5, 0.25f, 2));
  // The clock is read once the blocker is visible, which can be a little after the call, so the
  // lower bound below gives way by half a second.
  const double start = Time::RealtimeSinceStartup();
  // Pump returns false when its condition has not come true in the given time: a second before the
  // time-out the RPC must still be running.
  EXPECT_FALSE(Pump([&] { return !client->IsRpcBlocked(); }, HttpClient::kRpcTimeout - 1, 0.25f, 2));
  ASSERT_TRUE(Pump([&] { return !client->IsRpcBlocked(); }, 3, 0.25f, 2));
  EXPECT_GE(Time::RealtimeSinceStartup() - start, HttpClient::kRpcTimeout - 0.5);
  EXPECT_FALSE(BlockerShown(*client));
  EXPECT_TRUE(PopupShown(*client));
  EXPECT_EQ(PopupMessage(*client), "TimeoutError");
  EXPECT_EQ(PopupButtonLabel(*client), "QuitButton");
  // One time-out leaves two log entries, one for the transfer and one for the RPC it carried.
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent HttpFailure Url=" + client->kRpcUrl() + " Error=TimeoutError"));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Rpc RequestType=LoginDevice Error=TimeoutError"));
  // Showing the popup does not quit by itself; the request to quit comes with the click.
  EXPECT_FALSE(Engine::Application::IsQuitRequested());
  EXPECT_TRUE(client->ErrorButton->Click());
  EXPECT_TRUE(Engine::Application::IsQuitRequested());

  // A plain transfer's own time-out reaches its callback.
  TransferResult r;
  client->Post("/echo", "x", 2, Into(r));
  ASSERT_TRUE(Pump([&] { return r.called; }, 5, 0.25f, 2));
  EXPECT_EQ(r.error, "TimeoutError");
  EXPECT_FALSE(r.result);
}

TEST_F(HttpClientTest, AnAttemptSentAfterTheTimeOutCannotHangTheTransfer) {
  // A port that refuses connections until the test starts listening on it;
  // then it accepts and never answers.
  LoopbackSocket stall;
  ASSERT_TRUE(stall.Valid());
  const std::string url = stall.Url("/stall");

  HttpClient* client = SpawnClient();
  TransferResult r;
  const double start = Time::RealtimeSinceStartup();
  // Attempts at 0 s and 1 s are refused; the 2.5 s time-out falls inside the
  // 2 s wait; the attempt at 3 s reaches a server that never answers.
  client->Post(url, "hello", 2.5, Into(r));
  // The result is ignored because this merely lets time pass. At 2.7 s the 2.5 s limit is already
  // over, yet the callback has not run: the client is still in its wait before the third attempt.
  Pump([&] { return Time::RealtimeSinceStartup() - start >= 2.7; }, 5, 0.1f, 5);
  EXPECT_FALSE(r.called);
  // The socket has to start listening before the attempt at 3 s, which would otherwise be refused
  // like the first two.
  ASSERT_TRUE(stall.Listen());
  ASSERT_TRUE(Pump([&] { return r.called; }, 10, 0.1f, 5));
  EXPECT_EQ(r.error, "TimeoutError");
  EXPECT_FALSE(r.result);
  EXPECT_FALSE(BlockerShown(*client));
  // The three starts are the attempts at 0, 1 and 3 seconds; no further one follows the time-out.
  EXPECT_EQ(Engine::HttpTransport::Instance().StartedCount(), 3u);
  // The late attempt was still sent.
  int conn = stall.TryAccept();
  EXPECT_GE(conn, 0);
  if (conn >= 0) ::close(conn);
}

TEST_F(HttpClientTest, AnAnswerThatDoesNotOpenIsReportedLikeATimeoutAtOnce) {
  // Just the first answer is spoiled, so the second transfer below shows that the client still
  // works after the failure.
  ASSERT_NO_FATAL_FAILURE(StartServer({"--corrupt-first", "1"}));
  HttpClient* client = SpawnClient();
  TransferResult r;
  client->Post("/echo", "x", 60, Into(r));
  // The transfer may take 60 s but is given 5, so the error has to come from the unreadable answer
  // and not from the limit running out.
  ASSERT_TRUE(Pump([&] { return r.called; }, 5));
  EXPECT_EQ(r.error, "TimeoutError");
  EXPECT_FALSE(BlockerShown(*client));

  TransferResult ok;
  client->Post("/echo", "x", 60, Into(ok));
  ASSERT_TRUE(Pump([&] { return ok.called; }, 5));
  EXPECT_EQ(ok.result, "x");
}

TEST_F(HttpClientTest, PendingRequestsRideOnTheFirstRpcOfTheNextRunWithTheirPlayerId) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  std::string playerId;
  {
    Varnok3::Logger* logger = SpawnLogger();
    HttpClient* client = SpawnClient();
    auto login = Call(*client, DeviceLogin("device-p"));
    ASSERT_TRUE(login && login->LoginResponse);
    playerId = *login->LoginResponse->PlayerId;
    // Set before anything is queued, because the stored list is expected to carry this player id
    // into the next run.
    logger->SetUserId(playerId);
    // The third argument is the outcome already known on the client. OK puts the text on the
    // pending list; an error such as NotEnoughGems is logged and shown in the popup, and the text
    // is not queued.
    client->NonBlockingRpc("buy:1", "Buy", "OK");
    client->NonBlockingRpc("buy:2", "Buy", "OK");
    client->NonBlockingRpc("buy:3", "Buy", "NotEnoughGems");
    EXPECT_TRUE(PopupShown(*client));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Rpc RequestType=Buy Error=NotEnoughGems"));
    EXPECT_EQ(client->GetPendingRequests().Requests, (std::vector<std::string>{"buy:1", "buy:2"}));
    ASSERT_TRUE(std::filesystem::exists(client->PendingRequestsFile()));
    // The file is sealed: the texts are not readable in it.
    std::string raw = Varnok3::AsText(*Engine::ReadWholeFile(client->PendingRequestsFile()));
    EXPECT_EQ(raw.find("buy:1"), std::string::npos);
    // Destroying the client and the logger ends the first run, so the file is what carries the
    // list over to the next client.
    Engine::Object::DestroyImmediate(client->GetSceneObject());
    Engine::Object::DestroyImmediate(logger->GetSceneObject());
  }
  // The next run: no user id yet, the list comes from the file.
  SpawnLogger();
  HttpClient* client = SpawnClient();
  EXPECT_EQ(client->GetPendingRequests().PlayerId, playerId);
  EXPECT_EQ(client->GetPendingRequests().Requests, (std::vector<std::string>{"buy:1", "buy:2"}));
  // The login is for another device on purpose: the stored requests must still go to the player
  // they were saved with, ahead of the login's own request.
  Request login = DeviceLogin("device-other");
  login.GenericRequests = {"own"};
  auto answer = Call(*client, login);
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->Error, "OK");
  json generic = json::parse(answer->GenericResponse.value_or("null"));
  EXPECT_EQ(generic["PlayerId"], playerId);
  EXPECT_EQ(generic["Accepted"], json::parse(R"(["buy:1","buy:2","own"])"));
  EXPECT_TRUE(client->GetPendingRequests().Requests.empty());
  // The file is deleted once the requests are delivered, so a later run does not send them again.
  EXPECT_FALSE(std::filesystem::exists(client->PendingRequestsFile()));
  json player = json::parse(Server().Fetch("/dev/players/" + playerId));
  EXPECT_EQ(player["GenericRequests"], json::parse(R"(["buy:1","buy:2","own"])"));
}

// A failed RPC keeps what it carried: nothing is lost, and the next RPC
// delivers it again (at least once).
TEST_F(HttpClientTest, PendingRequestsSurviveAFailedRpcAndRideOnTheNextOne) {
  {
    // The backend stores the requests but its answer does not open.
    ASSERT_NO_FATAL_FAILURE(StartServer({"--corrupt-first", "1"}));
    SpawnLogger();
    HttpClient* client = SpawnClient();
    client->NonBlockingRpc("buy:1", "Buy", "OK");
    auto failed = Call(*client, DeviceLogin("device-f"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Error, "TimeoutError");
    // The client cannot tell that the server took the request, so after the failure it keeps the
    // text both in memory and on disk.
    EXPECT_EQ(client->GetPendingRequests().Requests, std::vector<std::string>{"buy:1"});
    EXPECT_TRUE(std::filesystem::exists(client->PendingRequestsFile()));
    auto answer = Call(*client, DeviceLogin("device-f"));
    ASSERT_TRUE(answer && answer->LoginResponse);
    EXPECT_EQ(answer->Error, "OK");
    EXPECT_TRUE(client->GetPendingRequests().Requests.empty());
    EXPECT_FALSE(std::filesystem::exists(client->PendingRequestsFile()));
    json player = json::parse(Server().Fetch("/dev/players/" + *answer->LoginResponse->PlayerId));
    // buy:1 appears twice: it was stored by the call whose answer did not open, and again by the
    // call that repeated it. The server does not drop the duplicate.
    EXPECT_EQ(player["GenericRequests"], json::parse(R"(["buy:1","buy:1"])"));
    Engine::Object::DestroyImmediate(client->GetSceneObject());
  }
  // The transfer times out.
  ASSERT_NO_FATAL_FAILURE(StartServer({"--delay-ms", "20000"}));
  HttpClient* client = SpawnClient();
  // The list starts empty here, so the buy:2 found after the time-out is this run's own request
  // and not a leftover.
  ASSERT_EQ(client->GetPendingRequests().Requests, std::vector<std::string>{});
  client->NonBlockingRpc("buy:2", "Buy", "OK");
  client->Rpc(DeviceLogin("device-t"), nullptr);
  ASSERT_TRUE(Pump([&] { return !client->IsRpcBlocked(); }, HttpClient::kRpcTimeout + 3, 0.25f, 2));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Rpc RequestType=LoginDevice Error=TimeoutError"));
  EXPECT_EQ(client->GetPendingRequests().Requests, std::vector<std::string>{"buy:2"});
  EXPECT_TRUE(std::filesystem::exists(client->PendingRequestsFile()));
}

TEST_F(HttpClientTest, ACallbackThatNeverEndsItsRpcBlocksEveryLaterRpc) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  HttpClient* client = SpawnClient();
  std::optional<Request> firstRequest;
  std::optional<Response> firstResponse;
  bool secondAnswered = false;
  client->Rpc(DeviceLogin("a"), [&](const Request& req, const Response& res) {
    // Request and response are copied because RpcDone is called with them later, after this
    // callback has returned.
    firstRequest = req;
    firstResponse = res;
  });
  client->Rpc(DeviceLogin("b"), [&](const Request& req, const Response& res) {
    secondAnswered = true;
    client->RpcDone(req, res);
  });
  ASSERT_TRUE(Pump([&] { return firstResponse.has_value(); }));
  // Two more seconds of frames give the second RPC every chance to start wrongly. The server's
  // count of one then shows that it was held back in the client and not merely left unanswered.
  RunFor(2.0);
  EXPECT_FALSE(secondAnswered);
  EXPECT_TRUE(client->IsRpcBlocked());
  EXPECT_EQ(RecordedCount(), 1u);

  // RpcDone also works from outside the callback; it frees the queue and the waiting RPC is sent.
  client->RpcDone(*firstRequest, *firstResponse);
  ASSERT_TRUE(Pump([&] { return secondAnswered; }));
  EXPECT_FALSE(client->IsRpcBlocked());
  EXPECT_EQ(RecordedCount(), 2u);
}

TEST_F(HttpClientTest, TimeIsAnsweredLocallyUntilAPauseThenAskedOfTheBackendOnce) {
  // The server's clock runs 100000 seconds ahead, so an answer's value tells where it came from:
  // near Now() is local, near Now() + 100000 goes back to the server.
  ASSERT_NO_FATAL_FAILURE(StartServer({"--clock-offset", "100000"}));
  HttpClient* client = SpawnClient();
  // The answer and how many frames after the call it arrived.
  auto askTime = [&](bool viaPost) {
    // The callbacks refer to locals of this lambda, so it has to pump until the answer is in
    // before it returns a copy of the result.
    TransferResult r;
    int64_t calledAt = Time::FrameCount(), answeredAt = -1;
    auto record = Into(r);
    auto callback = [&](const std::optional<std::string>& e, const std::optional<std::string>& t) {
      answeredAt = Time::FrameCount();
      record(e, t);
    };
    if (viaPost) client->Post("/time", "{}", 30, callback);
    else client->Get("/time", 30, callback);
    Pump([&] { return r.called; });
    return std::pair{r, answeredAt - calledAt};
  };

  auto [local, frames] = askTime(false);
  // A local answer is delivered three frames after the call and not from inside it, so callers see
  // it arrive later just as they do a real transfer's.
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(local.error);
  int64_t now = json::parse(local.result.value_or("{}")).value("Now", int64_t{0});
  EXPECT_NEAR(static_cast<double>(now), static_cast<double>(Now()), 2.0);
  EXPECT_EQ(Engine::HttpTransport::TryInstance(), nullptr) << "no transfer may have been made";
  EXPECT_EQ(local.result, "{\"Now\":" + std::to_string(now) + "}");

  // The window reports the app sent to the background and back.
  Engine::Input::Queue(Engine::InputEvent{Engine::InputEventType::Paused});
  Engine::Input::Queue(Engine::InputEvent{Engine::InputEventType::Resumed});
  // The queued events are handled when a frame runs, so one is ticked before the time is asked
  // again.
  engine().Tick(0.02);
  auto [remote, remoteFrames] = askTime(true);
  int64_t serverNow = json::parse(remote.result.value_or("{}")).value("Now", int64_t{0});
  EXPECT_NEAR(static_cast<double>(serverNow), static_cast<double>(Now() + 100000), 2.0);
  EXPECT_NEAR(static_cast<double>(client->ServerTime()), static_cast<double>(Now() + 100000), 2.0);
  EXPECT_EQ(RecordedField("LegacyPath"), std::vector<std::string>{"/time"});

  // The backend's answer is remembered as an offset. This call is answered locally again, three
  // frames later and without a second request, but with the server's time.
  auto [again, againFrames] = askTime(true);
  EXPECT_EQ(againFrames, 3);
  int64_t offsetNow = json::parse(again.result.value_or("{}")).value("Now", int64_t{0});
  EXPECT_NEAR(static_cast<double>(offsetNow), static_cast<double>(Now() + 100000), 2.0);
  EXPECT_EQ(RecordedCount(), 1u);
}

TEST_F(HttpClientTest, LegacyCallsRefusedForTheirVersionShowThePopupInsteadOfCallingBack) {
  // With 3.2 as the lowest served version, 2.9.0 fails on its major part, while 3.1.4 has the
  // right major and too low a minor part.
  ASSERT_NO_FATAL_FAILURE(StartServer({"--min-version", "3.2"}));
  struct Case {
    const char* version;
    const char* code;
    const char* label;
  };
  for (Case c : {Case{"2.9.0", "InvalidMajorVersion", "UpgradeButton"},
                 Case{"3.1.4", "InvalidMinorVersion", "RestartButton"}}) {
    SCOPED_TRACE(c.version);
    Protocol::SetVersion(c.version);
    HttpClient* client = SpawnClient();
    std::vector<std::string> opened;
    Engine::ApplicationEvents::Reset();
    Engine::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    TransferResult r;
    client->Post("/echo", "x", 30, Into(r));
    ASSERT_TRUE(Pump([&] { return PopupShown(*client); }, 5));
    // A few more frames after the popup would bring out a callback that is merely late.
    RunFor(0.2);
    EXPECT_FALSE(r.called);
    EXPECT_EQ(PopupMessage(*client), c.code);
    EXPECT_EQ(PopupButtonLabel(*client), c.label);
    client->ErrorButton->Click();
    // The upgrade button opens the store page and leaves the popup up, so the player cannot go on
    // with the old version; the restart button asks the application to quit.
    if (std::string(c.code) == "InvalidMajorVersion") {
      EXPECT_EQ(opened, std::vector<std::string>{Server().Origin() + "/store"});
      EXPECT_EQ(client->StoreUrl(), Server().Origin() + "/store");
      EXPECT_TRUE(PopupShown(*client));
      EXPECT_FALSE(Engine::Application::IsQuitRequested());
    } else {
      EXPECT_TRUE(Engine::Application::IsQuitRequested());
    }
    // The handler refers to opened, which goes away at the end of this pass, so it must not stay
    // installed.
    Engine::Application::SetOpenURLHandler(nullptr);
    Engine::Object::DestroyImmediate(client->GetSceneObject());
  }
}

TEST_F(HttpClientTest, GetAnswersAreReadPlainAndAnEmptyPostIsAPlainGetOfTheRpcUrl) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  HttpClient* client = SpawnClient();
  TransferResult page;
  // Get takes a full address here and hands over the body as it came, without trying to open a
  // seal.
  client->Get(Server().Origin() + "/store", 30, Into(page));
  ASSERT_TRUE(Pump([&] { return page.called; }));
  EXPECT_EQ(page.result, "Varnok development store page\n");

  TransferResult empty;
  // The path is ignored when the body is empty: what is fetched is the RPC address, which answers
  // with the server's time.
  client->Post("/anything", "", 30, Into(empty));
  ASSERT_TRUE(Pump([&] { return empty.called; }));
  EXPECT_FALSE(empty.error);
  EXPECT_TRUE(json::parse(empty.result.value_or("")).contains("Now"));
  EXPECT_EQ(RecordedField("Method"), std::vector<std::string>{"GET"});
  EXPECT_EQ(RecordedField("Version"), std::vector<std::string>{""});  // no headers at all
}

TEST_F(HttpClientTest, SimpleRpcLogsTheAnswersErrorWithoutTouchingTheQueue) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  HttpClient* client = SpawnClient();
  // No PlayerId is set, which is why the server answers UnknownPlayer.
  Request unlink;
  unlink.UnlinkDeviceRequest.emplace();
  unlink.UnlinkDeviceRequest->Device = "Android";
  unlink.UnlinkDeviceRequest->DeviceId = "x";
  client->SimpleRpc(unlink);
  EXPECT_FALSE(client->IsRpcBlocked());
  // SimpleRpc takes no callback, so the log entry is the sign that the answer has arrived.
  ASSERT_TRUE(Pump([&] { return log.Contains(LogLevel::Debug, "LogEvent Rpc RequestType=UnlinkDevice"); }));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "LogEvent Rpc RequestType=UnlinkDevice Error=UnknownPlayer"));
  EXPECT_FALSE(PopupShown(*client));
}

TEST_F(HttpClientTest, LoginTokensStayOutOfTheDevelopmentRequestDump) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  HttpClient* client = SpawnClient();
  Request login;
  login.LoginFacebookRequest.emplace();
  login.LoginFacebookRequest->FacebookId = "fb-1";
  // The quote inside the token is escaped in the JSON dump. Redaction that stopped at the first
  // quote would leave the tail en-123 behind, which is what the loop below searches for.
  login.LoginFacebookRequest->FacebookToken = R"(tok"en-123)";
  auto answer = Call(*client, login);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Error, "AccountNotFound");
  EXPECT_TRUE(log.Contains(LogLevel::Debug, R"("FacebookId":"fb-1","FacebookToken":"<redacted>")"));
  for (const auto& line : log.Messages(LogLevel::Debug)) EXPECT_EQ(line.find("en-123"), std::string::npos) << line;
}

TEST_F(HttpClientTest, ADamagedPendingFileIsDeletedAndAGoodOneIsRead) {
  const std::string file = (TempDir() / "data" / "PendingRequests").string();
  struct Case {
    std::string contents;
    bool valid;
  };
  Varnok3::PendingRequests saved;
  saved.PlayerId = "p";
  saved.Requests = {"r1"};
  // Saving through PendingRequests gives a properly sealed file, from which the damaged variant is
  // made.
  ASSERT_TRUE(saved.Save(file));
  std::string good = Varnok3::AsText(*Engine::ReadWholeFile(file));
  std::string sealedNotJson = Varnok3::AsText(*Varnok3::Crypto::Encrypt(std::string("[not an object")));
  std::string wrongType = Varnok3::AsText(*Varnok3::Crypto::Encrypt(std::string(R"({"Requests":"r1"})")));
  std::string damaged = good;
  // One flipped bit in the middle is enough for the file to be rejected.
  damaged[damaged.size() / 2] ^= 1;
  // The bad contents fail at different stages: two do not open, one opens but is not JSON, one is
  // JSON with a string where a list belongs, and one is empty.
  for (const Case& c : {Case{good, true}, Case{"garbage", false}, Case{damaged, false}, Case{sealedNotJson, false},
                        Case{wrongType, false}, Case{"", false}}) {
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the client reads them.
    std::ofstream(file, std::ios::binary) << c.contents;
    HttpClient* client = SpawnClient();
    EXPECT_EQ(std::filesystem::exists(file), c.valid);
    EXPECT_EQ(client->GetPendingRequests().Requests, c.valid ? saved.Requests : std::vector<std::string>{});
    EXPECT_EQ(log.Contains(LogLevel::Warning, "pending requests file could not be read"), !c.valid);
    // Without clearing, the warning of one case would still be found in the next.
    log.Clear();
    Engine::Object::DestroyImmediate(client->GetSceneObject());
  }
  // Writing leaves no temporary file beside the list.
  ASSERT_TRUE(saved.Save(file));
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(TempDir() / "data")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(HttpClientTest, ASecondClientDestroysItselfAndTheFirstStaysTheInstance) {
  HttpClient* first = SpawnClient();
  HttpClient* second = SpawnClient();
  // The Ref becomes empty when its object is destroyed, whereas the plain pointer would be left
  // dangling and could not be tested.
  Engine::Ref<HttpClient> secondRef(second);
  EXPECT_EQ(HttpClient::Instance(), first);
  // The second client is removed during a frame, not while it is being spawned, so the check needs
  // this step.
  Step();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(HttpClient::Instance(), first);
  EXPECT_EQ(first->GetSceneObject()->GetScene(), &engine().PersistentScene());
}

TEST_F(HttpClientTest, ThePopupButtonDependsOnTheErrorAndTheTextOnItsTranslation) {
  HttpClient* client = SpawnClient();
  // An empty translation makes the popup fall back to the text for NetworkError, which is why
  // InvalidMinorVersion and the missing error both read Network trouble.
  client->SetTranslator([](std::string_view term) -> std::string {
    if (term == "NetworkError") return "Network trouble";
    if (term == "AccountAlreadyLinked") return "Already linked";
    if (term.ends_with("Button")) return "[" + std::string(term) + "]";
    return "";
  });
  struct Case {
    std::optional<std::string> error;
    const char* message;
    const char* label;
    bool quits, staysShown;
  };
  const Case cases[] = {
      {"AccountAlreadyLinked", "Already linked", "[OkButton]", false, false},
      {"InvalidMinorVersion", "Network trouble", "[RestartButton]", true, true},
      {"InvalidMajorVersion", "Network trouble", "[UpgradeButton]", false, true},
      {"TimeoutError", "Network trouble", "[QuitButton]", true, true},
      {std::nullopt, "Network trouble", "[QuitButton]", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.value_or("(null)"));
    client->ErrorPopup->SetActive(false);
    // Clears a quit request left by the previous case, which would otherwise be counted against
    // this one.
    Engine::ApplicationEvents::Reset();
    client->Error(c.error);
    EXPECT_TRUE(PopupShown(*client));
    EXPECT_EQ(PopupMessage(*client), c.message);
    EXPECT_EQ(PopupButtonLabel(*client), c.label);
    EXPECT_EQ(client->ErrorButton->ListenerCount(), 1u);  // the previous listeners are gone
    client->ErrorButton->Click();
    EXPECT_EQ(Engine::Application::IsQuitRequested(), c.quits);
    // The OK button is the one that closes the popup; after restart, upgrade or quit it stays up.
    EXPECT_EQ(PopupShown(*client), c.staysShown);
  }
}

}  // namespace
}  // namespace Varnok::Testing
