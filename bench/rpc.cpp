// RPC round trips per second from HttpClient to the development backend on
// loopback, one RPC at a time as the queue sends them, with the frame loop
// driven as fast as the network allows. A bare sealed POST loop on the same
// transport shows what the client's queue, JSON and events add.
//   bench_rpc [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "backend/crypto/crypto.h"
#include "backend/http/http_client.h"
#include "logging/event_logger.h"
#include "bench/support/alloc_counter.h"
#include "devserver/devserver_process.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/net/http_request.h"
#include "engine/net/http_transport.h"
#include "engine/scene/scene_object.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace Engine = Varnok::Engine;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One frame, then a short wait for socket activity while transfers run.
void Frame(Engine::Engine& engine) {
  engine.Tick(1.0f / 60.0f);
  if (auto* t = Engine::HttpTransport::TryInstance()) t->WaitForActivity(2);
}

}  // namespace

int main(int argc, char** argv) {
#ifndef VARNOK_DEVSERVER_PATH
  std::fprintf(stderr, "bench_rpc: built without the development server\n");
  return 1;
#else
  const double duration = argc > 1 ? std::atof(argv[1]) : 3.0;
  Engine::Log::SetConsole(false);
  Engine::Log::SetDevelopmentBuild(false);  // no request dumps, as in release builds

  std::random_device rd;
  auto temp = std::filesystem::temp_directory_path() / ("varnok-bench-rpc-" + std::to_string(rd()));
  std::filesystem::create_directories(temp);
  Engine::Application::SetPaths(temp.string(), temp.string());

  Varnok::DevServer::DevServerProcess server(VARNOK_DEVSERVER_PATH, VARNOK_SOURCE_DIR "/content/backend");
  if (!server.Ok()) {
    std::fprintf(stderr, "bench_rpc: %s\n", server.Error().c_str());
    return 1;
  }
  Engine::Settings::Set("backend.rpcUrl", "\"" + server.Origin() + "\"");

  int exitCode = 0;
  {
    Engine::Engine engine(Engine::EngineOptions{});
    auto* logger = Engine::SceneObject::Create("Logger")->AddComponent<Varnok3::Logger>();
    auto* client = Engine::SceneObject::Create("HttpClient")->AddComponent<Varnok3::HttpClient>();

    // Sign in once so that generic requests have a player.
    Varnok3Protocol::Request login;
    login.LoginDeviceRequest.emplace();
    login.LoginDeviceRequest->Device = "Android";
    login.LoginDeviceRequest->DeviceId = "bench-device";
    login.LoginDeviceRequest->Create = true;
    std::string playerId;
    client->Rpc(login, [&](const auto& req, const auto& res) {
      if (res.LoginResponse) playerId = res.LoginResponse->PlayerId.value_or("");
      client->RpcDone(req, res);
    });
    for (auto start = Clock::now(); playerId.empty() && Seconds(start) < 10;) Frame(engine);
    if (playerId.empty()) {
      std::fprintf(stderr, "bench_rpc: login failed\n");
      exitCode = 1;
    } else {
      // Generic RPCs, one in flight at a time, as the signed-in player.
      logger->SetUserId(playerId);
      int done = 0, failed = 0;
      int64_t frames = 0;
      bool sending = true;
      auto sendNext = std::make_shared<std::function<void()>>();
      *sendNext = [&] {
        Varnok3Protocol::Request r;
        r.GenericRequests = {"{\"op\":\"tick\"}"};
        client->Rpc(r, [&](const auto& req, const auto& res) {
          (res.IsOk() ? done : failed)++;
          client->RpcDone(req, res);
          if (sending) (*sendNext)();
        });
      };
      (*sendNext)();
      const int64_t frame0 = Engine::Time::FrameCount();
      auto start = Clock::now();
      while (Seconds(start) < duration) Frame(engine);
      double elapsed = Seconds(start);
      frames = Engine::Time::FrameCount() - frame0;
      std::printf("HttpClient RPCs:   %8.0f round trips/s  %6.3f ms each  %5.2f frames each  (%d ok, %d failed)\n",
                  done / elapsed, elapsed * 1e3 / std::max(done, 1), static_cast<double>(frames) / std::max(done, 1),
                  done, failed);
      double rpcRate = done / elapsed;
      sending = false;
      for (auto wait = Clock::now(); client->IsRpcBlocked() && Seconds(wait) < 10;) Frame(engine);

      // An idle client and transport cost nothing per frame.
      {
        Varnok::Bench::AllocationScope scope;
        for (int i = 0; i < 600; ++i) engine.Tick(1.0f / 60.0f);
        std::printf("idle frames:       %8llu allocations in 600 frames\n",
                    static_cast<unsigned long long>(scope.Count()));
      }

      // Bare sealed POSTs of the same size on the same transport.
      int bare = 0;
      std::string body = Varnok3::AsText(*Varnok3::Crypto::Encrypt(std::string("{\"op\":\"tick\"}")));
      start = Clock::now();
      while (Seconds(start) < duration) {
        auto r = Engine::HttpRequest::Post(client->kRpcUrl(), body, "application/octet-stream");
        r->SetHeader("X-Varnok-Version", "3.1.4");
        r->SetHeader("X-Varnok-Legacy-Path", "/echo");
        r->Send();
        while (!r->IsDone()) Frame(engine);
        bare += !r->IsError();
      }
      elapsed = Seconds(start);
      std::printf("bare sealed POSTs: %8.0f round trips/s  %6.3f ms each\n", bare / elapsed,
                  elapsed * 1e3 / std::max(bare, 1));
      std::printf("ratio (bare / HttpClient): %.2f\n", (bare / elapsed) / std::max(rpcRate, 1e-9));
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);
  return exitCode;
#endif
}
