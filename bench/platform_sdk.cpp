// The platform SDK bridge's cost per frame: OrvoSdkClient's Update (the
// login report's 30-second check, the anti-addiction timer, "tickLoop" into
// the development SDK library) over an idle engine, with the timer stopped
// and running. Prints the cost per frame and heap allocations per frame in
// steady state (target: 0).
#include <cstdio>
#include <ctime>

#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "platform_sdk/orvo_sdk_client.h"
#include "platform_sdk/platform.h"
#include "platform_sdk/sdk_settings.h"

using namespace Varnok;

namespace {

struct Figures {
  double nsPerFrame;
  double allocationsPerFrame;
};

Figures Measure(Engine::Engine& engine, int frames) {
  for (int i = 0; i < 100; ++i) engine.Tick(1.0 / 60.0);  // warm up
  Bench::AllocationScope allocations;
  const double start = Bench::ThreadCpuSeconds();
  for (int i = 0; i < frames; ++i) engine.Tick(1.0 / 60.0);
  const double wall = Bench::ThreadCpuSeconds() - start;
  return {wall * 1e9 / frames, static_cast<double>(allocations.Count()) / frames};
}

}  // namespace

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  constexpr int kFrames = 200000;
  Figures bare;
  {
    Engine::Engine engine;
    bare = Measure(engine, kFrames);
  }
  Engine::Engine engine;
  OrvoSdk::Platform::Load(OrvoSdk::SdkSettings::FromSettings().library);
  OrvoSdk::OrvoSdkClient* client = OrvoSdk::OrvoSdkClient::Instance();
  bool inited = false;
  client->Init([&](const std::string&) { inited = true; });
  engine.Tick(1.0 / 60.0);
  if (!inited) {
    std::fprintf(stderr, "the development SDK did not initialise\n");
    return 1;
  }
  const Figures idle = Measure(engine, kFrames);
  // An allowance far off: the timer counts every frame and never queries.
  OrvoSdk::OrvoSdkClient::OnCallBack(1100, R"({"errornu":"0","type":1,"limit_time":100000000})");
  const Figures timing = Measure(engine, kFrames);

  std::printf("platform SDK bridge per frame (%d frames of 1/60 s)\n", kFrames);
  std::printf("  engine alone          %8.1f ns  %.3f allocations\n", bare.nsPerFrame, bare.allocationsPerFrame);
  std::printf("  with the SDK client   %8.1f ns  %.3f allocations  (+%.1f ns)\n", idle.nsPerFrame,
              idle.allocationsPerFrame, idle.nsPerFrame - bare.nsPerFrame);
  std::printf("  timer running         %8.1f ns  %.3f allocations  (+%.1f ns)\n", timing.nsPerFrame,
              timing.allocationsPerFrame, timing.nsPerFrame - bare.nsPerFrame);
  return idle.allocationsPerFrame == 0 && timing.allocationsPerFrame == 0 ? 0 : 1;
}
